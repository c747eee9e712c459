#pragma once
// On the trigger zone round a traffic car: every fresh entry of the player's bus is one
// collision fine; staying in contact is not fined again.

#include "engine/core/behaviour.hpp"
#include "engine/physics/collider.hpp"

namespace game {

class GamePlayController;

class TrafficCarHitController : public cb::Behaviour {
 public:
  cb::Ref<GamePlayController> gm;  // unset: looked up at the first hit

  void onTriggerEnter(cb::Collider& other) override;
  void describe(cb::Fields& f) override;
};

}  // namespace game
