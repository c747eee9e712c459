#include "game/level/car_component.hpp"

namespace game {

void CarComponent::CheckNearDoor(cb::SceneObject*) {}
void CarComponent::describe(cb::Fields&) {}
void CarComponent::operations(cb::Operations&) {}

}  // namespace game
