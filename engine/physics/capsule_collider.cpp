/*
 * Builds Bullet's capsule for the chosen axis from a radius and a full height.
 */
#include "engine/physics/capsule_collider.hpp"

#include <algorithm>

#include "engine/physics/bullet_bridge.hpp"

namespace cb {

void CapsuleCollider::describe(Fields& f) {
  Collider::describe(f);
  f.field("radius", radius);
  f.field("height", height);
  f.field("direction", direction);
}

Collider::ShapeParams CapsuleCollider::shapeParams() const {
  // The direction is among the values, so turning the capsule also counts as a changed shape.
  return {3, {radius, height, static_cast<float>(direction), 0, 0, 0}, 0};
}

Collider::BuiltShape CapsuleCollider::makeShape(const glm::vec3& scale) const {
  int axis = std::clamp(direction, 0, 2);
  float across = 0;
  for (int i = 0; i < 3; ++i)
    if (i != axis) across = std::max(across, scale[i]);
  // The larger cross scale wins: radius 0.5 and height 2 along y at scale (1, 3, 2) give r = 1 and
  // a straight part of 6 - 2 = 4.
  float r = std::max(std::abs(radius) * across, 1e-4f);
  // Bullet's capsule height is the straight part between the two caps.
  float straight = std::max(std::abs(height) * scale[axis] - 2 * r, 0.0f);
  std::unique_ptr<btCollisionShape> shape;
  if (axis == 0) shape = std::make_unique<btCapsuleShapeX>(r, straight);
  else if (axis == 1) shape = std::make_unique<btCapsuleShape>(r, straight);
  else shape = std::make_unique<btCapsuleShapeZ>(r, straight);
  return {nullptr, std::move(shape)};
}

}  // namespace cb
