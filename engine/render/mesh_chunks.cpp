#include "engine/render/mesh_chunks.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

namespace cb {

std::vector<Mesh> splitIntoChunks(const Mesh& src, float cellSize) {
  if (cellSize <= 0 || src.indices.size() < 3 || src.submeshCount() > 1) return {src};
  // Cells of equal size over the footprint, none wider than `cellSize`: a block a little wider
  // than two cells becomes three even strips, not two and a sliver.
  Bounds box;
  for (const glm::vec3& p : src.positions) box.encapsulate(p);
  glm::vec2 size(box.max.x - box.min.x, box.max.z - box.min.z);
  glm::ivec2 n(static_cast<int>(std::ceil(size.x / cellSize)),
               static_cast<int>(std::ceil(size.y / cellSize)));
  n = glm::max(n, glm::ivec2(1));
  if (n.x * n.y == 1) return {src};
  glm::vec2 cell = size / glm::vec2(n);
  cell = glm::max(cell, glm::vec2(1e-6f));
  // Cells by centre; the map keeps them in row order, so the pieces come out the same each time.
  std::map<std::pair<long, long>, std::vector<std::uint32_t>> cells;
  for (std::size_t t = 0; t + 2 < src.indices.size(); t += 3) {
    glm::vec3 c = (src.positions[src.indices[t]] + src.positions[src.indices[t + 1]] +
                   src.positions[src.indices[t + 2]]) /
                  3.0f;
    auto key = std::pair{std::clamp(static_cast<long>((c.z - box.min.z) / cell.y), 0L, n.y - 1L),
                         std::clamp(static_cast<long>((c.x - box.min.x) / cell.x), 0L, n.x - 1L)};
    auto& list = cells[key];
    list.insert(list.end(), {src.indices[t], src.indices[t + 1], src.indices[t + 2]});
  }
  if (cells.size() == 1) return {src};
  std::vector<Mesh> out;
  out.reserve(cells.size());
  std::vector<std::uint32_t> remap(src.positions.size());
  std::vector<std::uint32_t> stamp(src.positions.size(), 0);
  std::uint32_t round = 0;
  for (auto& [key, indices] : cells) {
    ++round;
    Mesh& m = out.emplace_back();
    m.name = src.name;
    for (std::uint32_t i : indices) {
      if (stamp[i] != round) {
        stamp[i] = round;
        remap[i] = static_cast<std::uint32_t>(m.positions.size());
        m.positions.push_back(src.positions[i]);
        m.bounds.encapsulate(src.positions[i]);
        if (!src.normals.empty()) m.normals.push_back(src.normals[i]);
        if (!src.uvs.empty()) m.uvs.push_back(src.uvs[i]);
        if (!src.colors.empty()) m.colors.push_back(src.colors[i]);
        if (!src.emission.empty()) m.emission.push_back(src.emission[i]);
      }
      m.indices.push_back(remap[i]);
    }
  }
  return out;
}

}  // namespace cb

namespace cb {

namespace {
// A triangle counts as facing along an axis when the rest of its unit normal is under this: a
// tilt of a twentieth of a degree, well under a pixel for anything in a city.
constexpr float kAxisSlack = 1e-3f;
// The order of the runs: those facing every way, up and down in the middle, between the walls,
// so that from three of the four sides of a piece the walls it shows are one span (+x and +z,
// +z to -x, -x and -z; seen from the -z, +x side the piece is drawn whole), and a map looking
// down sees one span too.
constexpr glm::vec3 kRunAxes[] = {{1, 0, 0},  {0, 0, 1},  {0, 0, 0}, {0, 1, 0},
                                  {0, -1, 0}, {-1, 0, 0}, {0, 0, -1}};
constexpr int kRunCount = 7;
constexpr int kFacingAnyWay = 2;

int facingClass(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  glm::vec3 n = glm::cross(b - a, c - a);
  float length = glm::length(n);
  if (!(length > 0)) return kFacingAnyWay;
  n /= length;
  for (int k = 0; k < kRunCount; ++k) {
    const glm::vec3& axis = kRunAxes[k];
    if (glm::dot(n, axis) > 0 && glm::length(n - axis * glm::dot(n, axis)) < kAxisSlack) return k;
  }
  return kFacingAnyWay;
}
}  // namespace

void groupByFacing(Mesh& mesh) {
  mesh.facingRuns.clear();
  if (mesh.submeshCount() > 1 || mesh.indices.size() < 3) return;
  std::vector<std::uint32_t> runs[kRunCount];
  float planes[kRunCount];
  std::fill(std::begin(planes), std::end(planes), std::numeric_limits<float>::infinity());
  const auto& p = mesh.positions;
  for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    std::uint32_t i = mesh.indices[t], j = mesh.indices[t + 1], k = mesh.indices[t + 2];
    int run = facingClass(p[i], p[j], p[k]);
    runs[run].insert(runs[run].end(), {i, j, k});
    for (std::uint32_t v : {i, j, k})
      planes[run] = std::min(planes[run], glm::dot(kRunAxes[run], p[v]));
  }
  mesh.indices.clear();
  for (int r = 0; r < kRunCount; ++r) {
    if (runs[r].empty()) continue;
    FacingRun run;
    run.firstIndex = static_cast<std::uint32_t>(mesh.indices.size());
    run.indexCount = static_cast<std::uint32_t>(runs[r].size());
    run.normal = kRunAxes[r];
    run.plane = r == kFacingAnyWay ? 0.0f : planes[r];
    mesh.facingRuns.push_back(run);
    mesh.indices.insert(mesh.indices.end(), runs[r].begin(), runs[r].end());
  }
  mesh.submeshes.clear();
  ++mesh.version;
}

}  // namespace cb
