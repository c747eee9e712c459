/*
 * Collects placed meshes into one growing mesh, with positions and normals already transformed,
 * then hands it over and starts afresh. Each added vertex gets an entry in every list, with
 * defaults where the source has none, except for emission, which stays empty until a piece needs
 * it.
 */
#include "engine/render/mesh_merger.hpp"

namespace cb {

void MeshMerger::add(const Mesh& src, const glm::mat4& transform, const glm::vec4& tint,
                     float emission) {
  // Source indices count from the piece's own first vertex; after a 24-vertex piece, index 3 of
  // the next becomes 27.
  auto base = static_cast<std::uint32_t>(mesh_.positions.size());
  std::size_t n = src.positions.size();
  // The inverse transpose keeps normals perpendicular under uneven scaling; the transform must be
  // invertible.
  glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
  // A mirroring transform turns faces inside out unless their corners swap.
  bool mirrored = glm::determinant(glm::mat3(transform)) < 0;

  if (emission > 0 || !src.emission.empty()) anyEmission_ = true;
  // Pieces added before the first glowing one get zeros, so emission still lines up with the
  // positions.
  if (anyEmission_ && mesh_.emission.size() < base) mesh_.emission.resize(base, 0.0f);

  for (std::size_t i = 0; i < n; ++i) {
    glm::vec3 p = glm::vec3(transform * glm::vec4(src.positions[i], 1.0f));
    mesh_.positions.push_back(p);
    mesh_.bounds.encapsulate(p);
    glm::vec3 nrm = i < src.normals.size() ? normalMatrix * src.normals[i] : glm::vec3(0, 1, 0);
    float len = glm::length(nrm);
    mesh_.normals.push_back(len > 0 ? nrm / len : glm::vec3(0, 1, 0));
    mesh_.uvs.push_back(i < src.uvs.size() ? src.uvs[i] : glm::vec2(0));
    mesh_.colors.push_back((i < src.colors.size() ? src.colors[i] : glm::vec4(1)) * tint);
    if (anyEmission_)
      mesh_.emission.push_back(
          std::max(i < src.emission.size() ? src.emission[i] : 0.0f, emission));
  }
  for (std::size_t t = 0; t + 2 < src.indices.size(); t += 3) {
    std::uint32_t a = src.indices[t], b = src.indices[t + 1], c = src.indices[t + 2];
    if (mirrored) std::swap(b, c);
    mesh_.indices.insert(mesh_.indices.end(), {base + a, base + b, base + c});
  }
}

Mesh MeshMerger::build() {
  Mesh out = std::move(mesh_);
  mesh_ = Mesh{};
  anyEmission_ = false;
  out.submeshes.clear();
  out.name = "Merged";
  return out;
}

}  // namespace cb
