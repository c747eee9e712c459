#pragma once
// A mesh on the CPU: triangles with per-vertex position, normal, and optional texture
// coordinates, colours and emission. Bump `version` after changing it so the renderer uploads
// it again (the generators and the merger set everything up, bounds included).
//
// Winding: for a triangle (a, b, c), cross(b - a, c - a) points out of its front face. Back
// faces are not drawn unless the material is double-sided.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/bounds.hpp"

namespace cb {

// A run of indices drawn with one material (materials[i] of a MeshRenderer draws submesh i).
struct SubMesh {
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
};

// A run of triangles that all face one way: their fronts point along `normal` (mesh space, a unit
// axis) and lie on planes dot(normal, p) >= `plane`, so none of them shows from a point p with
// dot(normal, p) < plane. A zero normal: the run faces every way.
struct FacingRun {
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
  glm::vec3 normal{0.0f};
  float plane = 0;
};

struct Mesh {
  std::string name;
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;     // empty: all (0, 0); v = 0 is the bottom of an image
  std::vector<glm::vec4> colors;  // empty: all white; multiplied with the material colour
  // 0..1 per vertex: how much the vertex ignores light and shines with its own colour, scaled
  // by RenderSettings::emissionStrength (lit windows at night). Empty: all 0.
  std::vector<float> emission;
  std::vector<std::uint32_t> indices;
  std::vector<SubMesh> submeshes;  // empty: one submesh of all indices
  // Single-submesh meshes only (groupByFacing); empty: not grouped. Kept when the CPU copy goes.
  std::vector<FacingRun> facingRuns;
  Bounds bounds;
  std::uint64_t version = 1;
  // Changes (nearly) every frame: particles, lines being edited.
  bool dynamic = false;
  // Static scenery that nothing reads back: once the renderer has it on the GPU it drops the
  // vertex and index lists here (bounds and submeshes stay), so the drawn game does not hold the
  // city twice. Without a renderer (headless) nothing is dropped.
  bool releaseAfterUpload = false;
  bool released = false;  // the lists were dropped; the GPU copy is the only one
  bool awaitsRelease() const { return releaseAfterUpload && !released && !dynamic; }

  std::size_t vertexCount() const { return positions.size(); }
  std::size_t triangleCount() const { return indices.size() / 3; }
  int submeshCount() const { return submeshes.empty() ? 1 : static_cast<int>(submeshes.size()); }
  SubMesh submesh(int i) const;
  void recalculateBounds();
  // One normal per triangle corner from the triangle's own plane: vertices shared by triangles
  // are split first so every face is flat.
  void makeFlatShaded();
  // Empty string when the mesh can be drawn; otherwise what is wrong with it.
  std::string problem() const;
  // Drops the vertex and index lists, keeping bounds and the submesh runs (made explicit).
  void releaseCpuCopy();
  void clear();
};

using MeshPtr = std::shared_ptr<Mesh>;

inline MeshPtr share(Mesh mesh) { return std::make_shared<Mesh>(std::move(mesh)); }

}  // namespace cb
