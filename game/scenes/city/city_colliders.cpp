/*
 * Attaches a box or a triangle-mesh floor to the caller's object and returns the collider as its
 * base type, so callers need no physics header.
 */
#include "game/scenes/city/city_colliders.hpp"

#include "engine/core/scene_object.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/mesh_collider.hpp"

namespace game::city {

cb::Behaviour* addBoxCollider(cb::SceneObject& o, glm::vec3 centre, glm::vec3 size, bool trigger) {
  auto* c = o.add<cb::BoxCollider>();
  c->center = centre;
  c->size = size;
  c->isTrigger = trigger;
  return c;
}

cb::Behaviour* addFlatGround(cb::SceneObject& o, float halfSize, float cell) {
  // The half rounds to the nearest whole number of cells. Half size 100 with cell 30 gives 7
  // cells, so the far edge lands at 110; a cell that divides the width ends exactly on it.
  int n = static_cast<int>(2 * halfSize / cell + 0.5f);
  std::vector<glm::vec3> vertices;
  std::vector<std::uint32_t> indices;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) vertices.push_back({-halfSize + i * cell, 0, -halfSize + j * cell});
  // Each row holds n + 1 vertices, so with n = 2 corner (1, 0) is vertex 3.
  auto at = [&](int i, int j) { return static_cast<std::uint32_t>(i * (n + 1) + j); };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      indices.insert(indices.end(), {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i + 1, j)});
  auto* c = o.add<cb::MeshCollider>();
  c->setTriangles(std::move(vertices), std::move(indices));
  return c;
}

}  // namespace game::city
