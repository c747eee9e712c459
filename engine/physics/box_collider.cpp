/*
 * Describes a box to Bullet, which wants half extents.
 */
#include "engine/physics/box_collider.hpp"

#include "engine/physics/bullet_bridge.hpp"

namespace cb {

void BoxCollider::describe(Fields& f) {
  Collider::describe(f);
  f.field("size", size);
}

Collider::ShapeParams BoxCollider::shapeParams() const {
  return {1, {size.x, size.y, size.z, 0, 0, 0}, 0};
}

Collider::BuiltShape BoxCollider::makeShape(const glm::vec3& scale) const {
  // An edge of 2 at scale 3 gives 3; a zero edge becomes 1e-4, so the box is never quite flat.
  glm::vec3 half = glm::max(glm::abs(size) * scale * 0.5f, glm::vec3(1e-4f));
  return {nullptr, std::make_unique<btBoxShape>(bullet::toBt(half))};
}

}  // namespace cb
