#include "game/level/parking_trigger_handler.hpp"

#include "game/level/parking_controller.hpp"

namespace game {

void ParkingTriggerHandler::onTriggerEnter(cb::Collider&) {}
void ParkingTriggerHandler::describe(cb::Fields& f) { f.field("parkingCon", parkingCon); }

}  // namespace game
