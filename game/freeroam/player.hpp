#pragma once
// A simple keyboard mover: forward and back along its own forward axis with "Vertical", turning
// about its own up axis with "Horizontal".

#include "engine/core/behaviour.hpp"

namespace game {

class Player : public cb::Behaviour {
 public:
  float moveSpeed = 20;
  float rotationSpeed = 30;  // degrees per second at full turn

  void update() override;
  void describe(cb::Fields& f) override;
};

}  // namespace game
