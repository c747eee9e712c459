// Walkers on the path ahead: the autopilot slows and stops short of anyone standing or walking
// where the bus is about to be. Walkers live on the ignore-raycast layer (the look-ahead rays
// pass through them), so they are looked for with overlap boxes along the path instead.

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/scene_object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/rigid_body.hpp"
#include "packages/autopilot/autopilot.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace cb {

namespace {

// The path ahead is searched in straight pieces this long.
constexpr float kPiece = 4.0f;
// Room kept each side of the body.
constexpr float kSideRoom = 0.4f;

}  // namespace

float Autopilot::walkerLimit(const VehicleController& v, float horizon) {
  PhysicsSystem* physics = PhysicsSystem::of(engine());
  const DrivePath& path = run_.path;
  if (!physics || path.empty() || walkerLayers == 0) return INFINITY;
  const float front = run_.progress + halfLength;
  const float end = std::min(front + horizon, path.length());
  for (float s = front; s < end; s += kPiece) {
    const float e = std::min(s + kPiece, end);
    const glm::vec3 a = path.pointAt(s), b = path.pointAt(e);
    glm::vec3 d = b - a;
    d.y = 0;
    if (glm::length(d) < 1e-3f) continue;
    const glm::quat turn = glm::angleAxis(std::atan2(d.x, d.z), glm::vec3(0, 1, 0));
    const glm::vec3 half{halfWidth + kSideRoom, 1.0f, glm::length(d) / 2};
    for (Collider* c : physics->overlapBox((a + b) * 0.5f + glm::vec3(0, 1.0f, 0), half, turn,
                                           static_cast<LayerMask>(walkerLayers))) {
      if (c->isTrigger || !c->isActiveAndEnabled()) continue;
      const RigidBody* body = c->attachedRigidbody();
      if (!body || &body->object() == &v.object()) continue;
      const float room = s - front - obstacleGap;
      return room > 0 ? std::sqrt(2.0f * comfortableBraking * room) : 0.0f;
    }
  }
  return INFINITY;
}

}  // namespace cb
