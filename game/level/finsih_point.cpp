/*
 * Counts the player's entries down on a counter owned by the bay, so several zones can share one
 * bay, and hands the entering object to the bay when the last one is used up. Destmanager only
 * writes log lines.
 */
#include "game/level/finsih_point.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/collision.hpp"
#include "game/level/parking_controller.hpp"

namespace game {

void finsihpoint::onTriggerEnter(cb::Collider& other) {
  cb::SceneObject& entering = other.object();
  if (entering.tag != "Player") return;
  ParkingController* bay = parkingCon.get();
  if (!bay) return;
  // `before` holds the count prior to this entry. From 2, the first entry leaves 1 and returns,
  // the second sees 1 and fires, and a third sees 0 and does nothing.
  const int before = bay->totalTriggers--;
  if (before != 1) return;
  cb::logDebug("Object :" + object().name + "-" + object().root()->name);
  bay->destinationpoins(&entering);
  cb::logDebug("finsihpoitntigers");
}

void finsihpoint::describe(cb::Fields& f) { f.field("parkingCon", parkingCon); }

void Destmanager::onTriggerEnter(cb::Collider& other) {
  if (other.object().tag.find("Vehicle") != std::string::npos) cb::logDebug("12345");
}

void Destmanager::onCollisionEnter(const cb::Collision& collision) {
  if (collision.collider &&
      collision.collider->object().name.find("ThirdPersonController (Player)") != std::string::npos)
    cb::logDebug("collision successfully");
}

void Destmanager::describe(cb::Fields& f) { f.field("destination", destination); }

}  // namespace game
