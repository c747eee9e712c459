#pragma once
// A triangle mesh collider for static level geometry (roads, kerbs, buildings). On a rigid body it
// is left out, with a line in the log. As a trigger it reports only what touches its triangles.

#include <cstdint>
#include <vector>

#include "engine/physics/collider.hpp"

namespace cb {

class MeshCollider : public Collider {
 public:
  // Vertices in the object's local space and three indices per triangle; takes effect at the
  // next physics step.
  void setTriangles(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices);
  const std::vector<glm::vec3>& vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }
  std::size_t triangleCount() const { return indices_.size() / 3; }

 protected:
  ShapeParams shapeParams() const override;
  BuiltShape makeShape(const glm::vec3& scale) const override;
  const char* unusableReason(bool onBody) const override;

 private:
  std::vector<glm::vec3> vertices_;
  std::vector<std::uint32_t> indices_;
  std::uint64_t version_ = 1;
};

}  // namespace cb
