#include "packages/traffic/car_body.hpp"

#include "engine/core/scene_object.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/rigid_body.hpp"

namespace cb {

void addTrafficCarBody(SceneObject& car, SceneObject& zone, const glm::vec3& size,
                       const glm::vec3& centre, float zoneMargin) {
  auto* body = car.add<RigidBody>();
  body->isKinematic = true;
  body->useGravity = false;
  body->mass = 1200.0f;
  auto* solid = car.add<BoxCollider>();
  solid->size = size;
  solid->center = centre;
  auto* trigger = zone.add<BoxCollider>();
  trigger->isTrigger = true;
  // Wider, longer and taller, but no lower: reaching into the road would make it meet the ground.
  trigger->size = size + glm::vec3(2 * zoneMargin, zoneMargin, 2 * zoneMargin);
  trigger->center = centre + glm::vec3(0, zoneMargin / 2, 0);
}

}  // namespace cb
