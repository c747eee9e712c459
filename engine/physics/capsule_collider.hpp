#pragma once
// A capsule collider: `height` is the full length including both caps, along local axis
// `direction` (0 = x, 1 = y, 2 = z). A height below twice the radius makes it a sphere.

#include "engine/physics/collider.hpp"

namespace cb {

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;

  void describe(Fields& f) override;

 protected:
  ShapeParams shapeParams() const override;
  BuiltShape makeShape(const glm::vec3& scale) const override;
};

}  // namespace cb
