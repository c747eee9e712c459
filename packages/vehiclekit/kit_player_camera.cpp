/*
 * Keeps its own heading and eases it towards the target's, then places the camera from that
 * heading alone. The first update after enabling jumps straight into place.
 */
#include "packages/vehiclekit/kit_player_camera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/time.hpp"
#include "packages/vehiclekit/kit_motion.hpp"

namespace cb {

void KitPlayerCamera::snap() {
  if (!target) return;
  heading_ = kit::yawOf(target->forward());
  placed_ = true;
  place();
}

// Coming back from the vehicle camera it starts behind the player again.
void KitPlayerCamera::onEnable() { placed_ = false; }

void KitPlayerCamera::lateUpdate() {
  if (!target) return;
  if (!placed_) {
    snap();
    return;
  }
  const float rate = std::min(1.0f, followRate * static_cast<float>(time().deltaTime));
  // Going by the shorter way, 170 to -170 is +20 degrees; at a rate of 0.05 the heading becomes
  // 171.
  heading_ += kit::deltaYaw(heading_, kit::yawOf(target->forward())) * rate;
  place();
}

void KitPlayerCamera::place() {
  const glm::vec3 t = target->position();
  const float a = glm::radians(heading_);
  // Yaw 0 faces +Z, so the camera sits at -Z; at yaw 90 it sits at -X.
  const glm::vec3 behind{-std::sin(a) * distance, height, -std::cos(a) * distance};
  object().setPosition(t + behind);
  object().lookAt(t + glm::vec3(0, lookHeight, 0));
}

void KitPlayerCamera::describe(Fields& f) {
  f.field("target", target);
  f.field("distance", distance);
  f.field("height", height);
  f.field("lookHeight", lookHeight);
  f.field("followRate", followRate);
}

}  // namespace cb
