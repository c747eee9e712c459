#include "game/level/getting_into_car.hpp"

namespace game {

void GettingIntoCar::ReachedToPoint() {}
void GettingIntoCar::GetinCar() {}
void GettingIntoCar::GetOutOfCar() {}
void GettingIntoCar::start() {}
void GettingIntoCar::update() {}
void GettingIntoCar::describe(cb::Fields&) {}
void GettingIntoCar::operations(cb::Operations&) {}

}  // namespace game
