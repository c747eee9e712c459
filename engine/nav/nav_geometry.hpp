#pragma once
// The input of a navmesh build: a triangle soup in world space (y up) with an area id per
// triangle. Triangles face up when counter-clockwise seen from above, as for drawing.

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/nav/nav_path.hpp"

namespace cb {

struct NavGeometry {
  std::vector<glm::vec3> vertices;
  std::vector<std::uint32_t> indices;  // three per triangle
  std::vector<NavArea> areas;          // one per triangle

  std::size_t triangleCount() const { return areas.size(); }
  bool empty() const { return areas.empty(); }
  void clear();

  void addTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                   NavArea area = kNavAreaDefault);
  // Two triangles; they face up whichever way round the corners are given, as a floor should.
  void addQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
               NavArea area = kNavAreaDefault);
  // A flat axis-aligned rectangle at height y, from (minX, minZ) to (maxX, maxZ).
  void addRect(float minX, float minZ, float maxX, float maxZ, float y,
               NavArea area = kNavAreaDefault);
  // All of `other`'s triangles moved by `transform`.
  void append(const NavGeometry& other, const glm::mat4& transform = glm::mat4(1.0f));

  // False (and why, in `reason`) when indices point outside the vertices, the counts disagree, an
  // area is above kNavAreaMax or a vertex is not finite.
  bool valid(const char** reason = nullptr) const;
  void bounds(glm::vec3& min, glm::vec3& max) const;
};

}  // namespace cb
