#pragma once
// Spins its object about the vertical axis at 100 degrees per second of game time, from the
// Euler angles it had at start.

#include <glm/glm.hpp>

#include "engine/core/behaviour.hpp"

namespace game {

class Rotate : public cb::Behaviour {
 public:
  glm::vec3 angle{0};  // Euler angles, degrees

  void start() override;
  void update() override;
  void describe(cb::Fields& f) override;
};

}  // namespace game
