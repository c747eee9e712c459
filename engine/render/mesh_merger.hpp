#pragma once
// Bakes many placed meshes into one (the static city: buildings, pavements, props), so that
// thousands of pieces draw in a few calls. Vertex colours carry each piece's colour, so one
// white material serves the whole bake. Bake by city block rather than the whole city, so
// culling still throws away what is behind the camera.

#include <glm/glm.hpp>

#include "engine/render/mesh.hpp"

namespace cb {

class MeshMerger {
 public:
  // Appends `mesh` (all its submeshes) moved by `transform`; its vertex colours are multiplied by
  // `tint`, and its emission is at least `emission`.
  void add(const Mesh& mesh, const glm::mat4& transform, const glm::vec4& tint = {1, 1, 1, 1},
           float emission = 0.0f);
  std::size_t vertexCount() const { return mesh_.positions.size(); }
  bool empty() const { return mesh_.positions.empty(); }
  // The merged mesh, one submesh; the merger starts empty again.
  Mesh build();

 private:
  Mesh mesh_;
  bool anyEmission_ = false;
};

}  // namespace cb
