/*
 * Keeps the triangle list as given and turns it into a Bullet mesh shape on request, with the
 * scale baked into each vertex.
 */
#include "engine/physics/mesh_collider.hpp"

#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

#include "engine/physics/bullet_bridge.hpp"

namespace cb {

void MeshCollider::setTriangles(std::vector<glm::vec3> vertices,
                                std::vector<std::uint32_t> indices) {
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  // The version is part of shapeParams(), so raising it makes the built shape count as outdated.
  ++version_;
}

Collider::ShapeParams MeshCollider::shapeParams() const { return {4, {}, version_}; }

const char* MeshCollider::unusableReason(bool onBody) const {
  if (onBody)
    return "mesh colliders are for static geometry; this one is on a rigid body and is left out";
  if (indices_.size() < 3) return "the mesh has no triangles";
  for (auto i : indices_)
    if (i >= vertices_.size()) return "a triangle index is past the vertex list";
  return nullptr;
}

Collider::BuiltShape MeshCollider::makeShape(const glm::vec3& scale) const {
  if (unusableReason(false)) return {};
  auto mesh = std::make_unique<btTriangleMesh>();
  // Leftover indices are dropped: seven of them make two triangles.
  for (std::size_t t = 0; t + 2 < indices_.size(); t += 3)
    mesh->addTriangle(bullet::toBt(vertices_[indices_[t]] * scale),
                      bullet::toBt(vertices_[indices_[t + 1]] * scale),
                      bullet::toBt(vertices_[indices_[t + 2]] * scale));
  // The shape refers to the mesh without owning it, so both are returned together and the mesh
  // must live as long.
  auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
  return {std::move(mesh), std::move(shape)};
}

}  // namespace cb
