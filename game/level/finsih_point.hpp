#pragma once
// One trigger zone of a trip's drop bay: entries of the player's bus count down the bay, and the
// entry that takes the count from 1 to 0 lets the rider out there. Leaving the zone does nothing.
// Unlike the bay's own handlers it does not heed the gameplay controller's trigger switch.

#include "engine/core/behaviour.hpp"
#include "engine/physics/collider.hpp"

namespace game {

class ParkingController;

class finsihpoint : public cb::Behaviour {
 public:
  cb::Ref<ParkingController> parkingCon;

  void onTriggerEnter(cb::Collider& other) override;
  void describe(cb::Fields& f) override;
};

// A diagnostic on a destination: notes vehicles and the walking player reaching it in the log.
class Destmanager : public cb::Behaviour {
 public:
  cb::Ref<cb::SceneObject> destination;

  void onTriggerEnter(cb::Collider& other) override;
  void onCollisionEnter(const cb::Collision& collision) override;
  void describe(cb::Fields& f) override;
};

}  // namespace game
