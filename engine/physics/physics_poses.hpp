#pragma once
// Internal to engine/physics: where bodies and colliders stand, in Bullet's terms.

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.hpp"
#include "engine/physics/bullet_bridge.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigid_body.hpp"

namespace cb::bullet {

// Bullet's damping d shrinks velocity by (1 - d)^dt; this picks d so that one step of dt shrinks
// it by 1 / (1 + drag · dt).
inline float dampingFor(float drag, double dt) {
  if (!(drag > 0) || !(dt > 0)) return 0;
  return static_cast<float>(std::clamp(1.0 - std::pow(1.0 + drag * dt, -1.0 / dt), 0.0, 1.0));
}

// The body's Bullet frame: the object's pose moved to the centre of mass.
inline btTransform bodyPose(const RigidBody& b) {
  const SceneObject& o = b.object();
  glm::quat rot = o.rotation();
  return toBt(o.position() + rot * b.centerOfMass, rot);
}

inline btTransform colliderPose(const Collider& c) {
  return toBt(c.object().transformPoint(c.center), c.object().rotation());
}

// A part's pose in its body object's frame, through the local transforms between the two.
inline void partPose(const Collider& c, const RigidBody& b, glm::vec3& position,
                     glm::quat& rotation) {
  glm::vec3 p = c.center;
  glm::quat r(1, 0, 0, 0);
  const SceneObject* top = &b.object();
  for (const SceneObject* o = &c.object(); o && o != top; o = o->parent()) {
    p = o->localPosition() + o->localRotation() * (o->localScale() * p);
    r = o->localRotation() * r;
  }
  position = top->lossyScale() * p;
  rotation = r;
}

inline bool nearlyEqual(const glm::vec3& a, const glm::vec3& b) {
  return glm::all(glm::lessThan(glm::abs(a - b), glm::vec3(1e-6f)));
}
inline bool nearlyEqual(const glm::quat& a, const glm::quat& b) {
  return std::abs(glm::dot(a, b)) > 1.0f - 1e-7f;
}

inline glm::vec3 angularVelocityBetween(const glm::quat& from, const glm::quat& to, double dt) {
  glm::quat dq = to * glm::inverse(from);
  if (dq.w < 0) dq = -dq;
  float s = std::sqrt(std::max(0.0f, 1.0f - dq.w * dq.w));
  if (s < 1e-6f) return glm::vec3(0.0f);
  float angle = 2.0f * std::acos(std::clamp(dq.w, -1.0f, 1.0f));
  return glm::vec3(dq.x, dq.y, dq.z) / s * (angle / static_cast<float>(dt));
}

}  // namespace cb::bullet
