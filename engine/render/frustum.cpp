/*
 * Turns a view-projection matrix into six inward-facing planes and tests boxes against them.
 */
#include "engine/render/frustum.hpp"

namespace cb {

Frustum Frustum::fromMatrix(const glm::mat4& m) {
  // Rows of the matrix (glm is column-major: m[col][row]).
  auto row = [&](int r) { return glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
  glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  Frustum f;
  // A point is inside on the left when -w <= x, that is (r3 + r0) · p >= 0; the other planes
  // follow likewise.
  f.planes[0] = r3 + r0;  // left
  f.planes[1] = r3 - r0;  // right
  f.planes[2] = r3 + r1;  // bottom
  f.planes[3] = r3 - r1;  // top
  f.planes[4] = r3 + r2;  // near
  f.planes[5] = r3 - r2;  // far
  for (auto& p : f.planes) {
    float len = glm::length(glm::vec3(p));
    if (len > 0) p /= len;
  }
  return f;
}

bool Frustum::intersects(const Bounds& box) const {
  if (box.empty) return false;
  glm::vec3 c = box.center();
  glm::vec3 e = box.extents();
  for (const auto& p : planes) {
    glm::vec3 n(p);
    float distance = glm::dot(n, c) + p.w;
    // The box's reach along the normal: with distance -2 and radius 1 the nearest corner is still
    // at -1, so the box is out.
    float radius = glm::dot(glm::abs(n), e);
    if (distance + radius < 0) return false;
  }
  return true;
}

}  // namespace cb
