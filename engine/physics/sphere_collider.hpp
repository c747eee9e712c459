#pragma once
// A sphere collider. Under a non-uniform scale the radius follows the largest axis.

#include "engine/physics/collider.hpp"

namespace cb {

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

  void describe(Fields& f) override;

 protected:
  ShapeParams shapeParams() const override;
  BuiltShape makeShape(const glm::vec3& scale) const override;
};

}  // namespace cb
