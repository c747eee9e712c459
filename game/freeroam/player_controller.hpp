#pragma once
// A rolling ball: each frame the input axes add a torque to its physics body, "Horizontal" about
// x and "Vertical" about z, scaled by Speed.

#include "engine/core/behaviour.hpp"

namespace game {

class PlayerController : public cb::Behaviour {
 public:
  float Speed = 0;

  void update() override;
  void describe(cb::Fields& f) override;
};

}  // namespace game
