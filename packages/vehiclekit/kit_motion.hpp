#pragma once
// Moving an upright body (rotation frozen) the way a walker or a bike moves: a ground speed along
// its heading, keeping what gravity gives it, and a turn about the vertical.

#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/scene_object.hpp"
#include "engine/physics/rigid_body.hpp"

namespace cb::kit {

inline float yawOf(const glm::vec3& forward) {
  return glm::degrees(std::atan2(forward.x, forward.z));
}

// Sets the heading to `yawDegrees` and the ground velocity to `speed` along it.
inline void driveUpright(RigidBody& body, SceneObject& object, float yawDegrees, float speed) {
  const glm::quat heading = glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0));
  if (std::abs(yawDegrees - yawOf(object.forward())) > 1e-3f) body.moveRotation(heading);
  const glm::vec3 ahead = heading * glm::vec3(0, 0, 1);
  const glm::vec3 v = body.velocity();
  body.setVelocity({ahead.x * speed, v.y, ahead.z * speed});
}

// The shorter way from one heading to another, in degrees (-180..180].
inline float deltaYaw(float from, float to) {
  float d = std::fmod(to - from, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

}  // namespace cb::kit
