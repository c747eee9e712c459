/*
 * Builds the Bullet sphere from the radius and the object's scale.
 */
#include "engine/physics/sphere_collider.hpp"

#include <algorithm>

#include "engine/physics/bullet_bridge.hpp"

namespace cb {

void SphereCollider::describe(Fields& f) {
  Collider::describe(f);
  f.field("radius", radius);
}

Collider::ShapeParams SphereCollider::shapeParams() const {
  return {2, {radius, 0, 0, 0, 0, 0}, 0};
}

Collider::BuiltShape SphereCollider::makeShape(const glm::vec3& scale) const {
  // The 1e-4 floor keeps a zero radius from giving an empty sphere; radius -0.5 at scale (1, 2, 1)
  // gives 1.
  float r = std::max(std::abs(radius) * std::max({scale.x, scale.y, scale.z}), 1e-4f);
  return {nullptr, std::make_unique<btSphereShape>(r)};
}

}  // namespace cb
