#include "game/level/parking_trigger_handler.hpp"

#include "game/level/parking_controller.hpp"
#include "game/play/game_play_controller.hpp"

namespace game {

void ParkingTriggerHandler::onTriggerEnter(cb::Collider& other) {
  ParkingController* bay = parkingCon.get();
  if (!bay) return;
  if (auto* gm = GamePlayController::gm.get(); gm && gm->turnofftrigger) return;
  cb::SceneObject& entering = other.object();
  if (entering.tag != "Player") return;
  // Only the entry that takes the count from 1 to 0 reports; later ones find the zones off.
  if (bay->totalTriggers-- == 1) bay->parked(&entering);
}

void ParkingTriggerHandler::describe(cb::Fields& f) { f.field("parkingCon", parkingCon); }

}  // namespace game
