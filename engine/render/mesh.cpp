/*
 * Implements the operations that treat a mesh as a whole, keeping its lists, bounds and submesh
 * runs in step. Flat shading builds a second mesh and moves it over this one; it and clearing
 * raise the version, while recomputing bounds or releasing the lists does not. Code that walks
 * vertices or indices must run before the release, because only bounds and runs outlive it.
 */
#include "engine/render/mesh.hpp"

namespace cb {

SubMesh Mesh::submesh(int i) const {
  if (submeshes.empty()) return {0, static_cast<std::uint32_t>(indices.size())};
  // An index out of range yields an empty run, which draws nothing, rather than an error.
  if (i < 0 || i >= static_cast<int>(submeshes.size())) return {};
  return submeshes[static_cast<std::size_t>(i)];
}

void Mesh::recalculateBounds() {
  // Starts from a fresh box, so calling this after the lists were released would lose the kept
  // bounds.
  bounds = {};
  for (const auto& p : positions) bounds.encapsulate(p);
}

void Mesh::makeFlatShaded() {
  Mesh flat;
  flat.name = name;
  // The runs stay valid because corners are written out in index order: two triangles sharing 4
  // vertices become 6 vertices with indices 0 to 5, each at its old place in the list.
  flat.submeshes = submeshes;
  flat.dynamic = dynamic;
  flat.version = version + 1;
  flat.positions.reserve(indices.size());
  flat.normals.reserve(indices.size());
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    std::uint32_t i[3] = {indices[t], indices[t + 1], indices[t + 2]};
    glm::vec3 a = positions[i[0]], b = positions[i[1]], c = positions[i[2]];
    glm::vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    // A triangle without area has no plane, so its normal points up instead of becoming NaN.
    n = len > 0 ? n / len : glm::vec3(0, 1, 0);
    for (std::uint32_t k : i) {
      flat.indices.push_back(static_cast<std::uint32_t>(flat.positions.size()));
      flat.positions.push_back(positions[k]);
      flat.normals.push_back(n);
      if (!uvs.empty()) flat.uvs.push_back(uvs[k]);
      if (!colors.empty()) flat.colors.push_back(colors[k]);
      if (!emission.empty()) flat.emission.push_back(emission[k]);
    }
  }
  flat.recalculateBounds();
  *this = std::move(flat);
}

void Mesh::releaseCpuCopy() {
  // An implicit run is worked out from the index list, so it must be written down before that list
  // goes: 300 indices become the run {0, 300}.
  if (submeshes.empty()) submeshes.push_back({0, static_cast<std::uint32_t>(indices.size())});
  // Swapped with empty lists, so their memory goes: `= {}` would only clear them.
  std::vector<glm::vec3>().swap(positions);
  std::vector<glm::vec3>().swap(normals);
  std::vector<glm::vec2>().swap(uvs);
  std::vector<glm::vec4>().swap(colors);
  std::vector<float>().swap(emission);
  std::vector<std::uint32_t>().swap(indices);
  released = true;
}

// Optional lists may be empty, but otherwise need one entry per vertex. A released mesh reports
// "no triangles" too.
std::string Mesh::problem() const {
  std::size_t n = positions.size();
  if (n == 0 || indices.empty()) return "no triangles";
  if (normals.size() != n) return "normals do not match the positions";
  if (!uvs.empty() && uvs.size() != n) return "uvs do not match the positions";
  if (!colors.empty() && colors.size() != n) return "colours do not match the positions";
  if (!emission.empty() && emission.size() != n) return "emission does not match the positions";
  if (indices.size() % 3 != 0) return "index count is not a multiple of 3";
  for (auto i : indices)
    if (i >= n) return "an index is past the last vertex";
  for (const auto& s : submeshes)
    if (static_cast<std::size_t>(s.firstIndex) + s.indexCount > indices.size())
      return "a submesh runs past the indices";
  return {};
}

void Mesh::clear() {
  positions.clear();
  normals.clear();
  uvs.clear();
  colors.clear();
  emission.clear();
  indices.clear();
  submeshes.clear();
  facingRuns.clear();
  bounds = {};
  // Raised rather than reset, so a copy uploaded earlier is seen to be out of date.
  ++version;
}

}  // namespace cb
