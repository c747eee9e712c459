#include "packages/vehicle/test_track_solids.hpp"

#include "engine/physics/box_collider.hpp"
#include "engine/physics/rigid_body.hpp"

namespace cb::track {

void addSolidBox(SceneObject& o, glm::vec3 size, glm::vec3 center) {
  auto* box = o.add<BoxCollider>();
  box->size = size;
  box->center = center;
}

void addBusBody(SceneObject& bus, glm::vec3 size, glm::vec3 center) {
  // Some spin damping keeps the long body from wagging after a hard turn.
  bus.add<RigidBody>()->angularDrag = 0.3f;
  addSolidBox(bus, size, center);
}

}  // namespace cb::track
