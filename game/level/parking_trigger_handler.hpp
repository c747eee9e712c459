#pragma once
// One trigger zone of a parking bay: each entry of a "Player" collider lowers the bay's count,
// unless the gameplay controller has bay triggers turned off; the entry that takes it to 0
// reports the bus parked.

#include "engine/core/behaviour.hpp"
#include "engine/physics/collider.hpp"

namespace game {

class ParkingController;

class ParkingTriggerHandler : public cb::Behaviour {
 public:
  cb::Ref<ParkingController> parkingCon;

  void onTriggerEnter(cb::Collider& other) override;
  void describe(cb::Fields& f) override;
};

}  // namespace game
