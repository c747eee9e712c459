#pragma once
// The trigger zone around a waiting rider: when the player's car touches it, the rider picks the
// nearer door of its car and starts getting in, and the car is held still (its engine is left
// as it is). The rider's carComponents must be set already; a rider past waiting ignores it.

#include "engine/core/behaviour.hpp"
#include "game/level/getting_into_car.hpp"

namespace game {

class CustomerPickUp : public cb::Behaviour {
 public:
  // The rider's GettingIntoCar, found on this object or above it at start.
  cb::Ref<GettingIntoCar> Getting_Into_Car;

  void start() override;
  void onTriggerEnter(cb::Collider& other) override;
  void describe(cb::Fields& f) override;

 private:
  bool warned_ = false;
};

}  // namespace game
