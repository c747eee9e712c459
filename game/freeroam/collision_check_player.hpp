#pragma once
// Marks an object that the player's collisions are checked against; its hooks do nothing.

#include "engine/core/behaviour.hpp"

namespace game {

class CollisionCheckPlayer : public cb::Behaviour {
 public:
  void onTriggerEnter(cb::Collider&) override {}
  void onCollisionEnter(const cb::Collision&) override {}
};

}  // namespace game
