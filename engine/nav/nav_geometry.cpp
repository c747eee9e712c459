/*
 * Grows one indexed triangle list out of single triangles, quads, rectangles and whole other
 * lists. Every add takes the current vertex count as its base and appends its own corners, so
 * nothing is shared or merged between calls. A navmesh build calls valid() first and bounds()
 * after it, because bounds() follows the indices unchecked.
 */
#include "engine/nav/nav_geometry.hpp"

#include <cmath>
#include <limits>

namespace cb {

void NavGeometry::clear() {
  vertices.clear();
  indices.clear();
  areas.clear();
}

void NavGeometry::addTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                              NavArea area) {
  auto base = static_cast<std::uint32_t>(vertices.size());
  vertices.insert(vertices.end(), {a, b, c});
  indices.insert(indices.end(), {base, base + 1, base + 2});
  areas.push_back(area);
}

void NavGeometry::addQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                          const glm::vec3& d, NavArea area) {
  auto base = static_cast<std::uint32_t>(vertices.size());
  vertices.insert(vertices.end(), {a, b, c, d});
  // Counter-clockwise from above means a normal with a positive y; the diagonals' cross product
  // gives the quad's normal even when three of its corners are in line.
  bool up = glm::cross(c - a, d - b).y >= 0;
  // A rectangle from (0, 0) to (1, 1) has diagonals (1, 0, 1) and (-1, 0, 1), whose cross product
  // has y = -2, so it takes the reversed order. A vertical quad gives 0 and keeps the order it was
  // given.
  if (up) {
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  } else {
    indices.insert(indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
  }
  areas.insert(areas.end(), {area, area});
}

void NavGeometry::addRect(float minX, float minZ, float maxX, float maxZ, float y, NavArea area) {
  addQuad({minX, y, minZ}, {maxX, y, minZ}, {maxX, y, maxZ}, {minX, y, maxZ}, area);
}

void NavGeometry::append(const NavGeometry& other, const glm::mat4& transform) {
  auto base = static_cast<std::uint32_t>(vertices.size());
  vertices.reserve(vertices.size() + other.vertices.size());
  for (const auto& v : other.vertices)
    vertices.push_back(glm::vec3(transform * glm::vec4(v, 1.0f)));
  // A mirroring transform turns triangles over; swap two corners to keep them facing the same way.
  bool mirrored = glm::determinant(glm::mat3(transform)) < 0;
  indices.reserve(indices.size() + other.indices.size());
  // Indices left over after the last full triple are dropped.
  for (std::size_t i = 0; i + 2 < other.indices.size(); i += 3) {
    std::uint32_t a = other.indices[i] + base, b = other.indices[i + 1] + base,
                  c = other.indices[i + 2] + base;
    if (mirrored) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
  }
  areas.insert(areas.end(), other.areas.begin(), other.areas.end());
}

bool NavGeometry::valid(const char** reason) const {
  auto fail = [&](const char* why) {
    if (reason) *reason = why;
    return false;
  };
  if (indices.size() != areas.size() * 3) return fail("index count is not three per area id");
  // Recast takes vertex counts and indices as int, so a larger count could not be passed on.
  if (vertices.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    return fail("too many vertices");
  for (auto i : indices)
    if (i >= vertices.size()) return fail("an index points past the vertices");
  for (auto a : areas)
    if (a > kNavAreaMax) return fail("an area id is above 15");
  for (const auto& v : vertices)
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
      return fail("a vertex is not finite");
  return true;
}

// Vertices that no triangle uses don't widen the box. With no triangles the box stays inverted,
// min above max.
void NavGeometry::bounds(glm::vec3& min, glm::vec3& max) const {
  min = glm::vec3(std::numeric_limits<float>::max());
  max = glm::vec3(std::numeric_limits<float>::lowest());
  for (auto i : indices) {
    min = glm::min(min, vertices[i]);
    max = glm::max(max, vertices[i]);
  }
}

}  // namespace cb
