#pragma once
// Turns its object by 1 degree about its own forward (z) axis every frame: a spinner whose speed
// follows the frame rate (30 degrees per second at the menu's 30 frames per second).

#include "engine/core/behaviour.hpp"

namespace game {

class rotatethis : public cb::Behaviour {
 public:
  void update() override;
};

}  // namespace game
