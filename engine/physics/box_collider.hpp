#pragma once
// A box collider: `size` is the full edge length on each local axis.

#include "engine/physics/collider.hpp"

namespace cb {

class BoxCollider : public Collider {
 public:
  glm::vec3 size{1.0f};

  void describe(Fields& f) override;

 protected:
  ShapeParams shapeParams() const override;
  BuiltShape makeShape(const glm::vec3& scale) const override;
};

}  // namespace cb
