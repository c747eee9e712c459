/*
 * Swaps a station's marker for the refuel button while a collider tagged "Player" is in its
 * trigger zone.
 */
#include "game/play/filling_station_controller.hpp"

#include "engine/physics/collider.hpp"
#include "game/play/scene_switches.hpp"
#include "game/state/game_manager.hpp"

namespace game {

namespace {
bool isPlayer(cb::Collider& c) { return c.object().tag == "Player"; }
}  // namespace

void fillingStationController::onTriggerEnter(cb::Collider& other) {
  if (!isPlayer(other)) return;
  setShown(particles, false);
  // Looked up at each contact, since GamePlayController::awake registers the button of its own
  // scene in GameManager.
  setShown(GameManager::Instance()->fuelRefillStationBtn, true);
}

void fillingStationController::onTriggerExit(cb::Collider& other) {
  if (!isPlayer(other)) return;
  setShown(particles, true);
  setShown(GameManager::Instance()->fuelRefillStationBtn, false);
}

void fillingStationController::describe(cb::Fields& f) { f.field("particles", particles); }

}  // namespace game
