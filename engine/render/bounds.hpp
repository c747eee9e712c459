#pragma once
// An axis-aligned box, for culling and for what a mesh covers.

#include <glm/glm.hpp>

namespace cb {

struct Bounds {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
  bool empty = true;

  static Bounds fromMinMax(const glm::vec3& lo, const glm::vec3& hi) { return {lo, hi, false}; }

  void encapsulate(const glm::vec3& p) {
    if (empty) {
      min = max = p;
      empty = false;
    } else {
      min = glm::min(min, p);
      max = glm::max(max, p);
    }
  }
  void encapsulate(const Bounds& b) {
    if (b.empty) return;
    encapsulate(b.min);
    encapsulate(b.max);
  }
  glm::vec3 center() const { return (min + max) * 0.5f; }
  glm::vec3 extents() const { return (max - min) * 0.5f; }
  bool contains(const glm::vec3& p) const {
    return !empty && glm::all(glm::greaterThanEqual(p, min)) &&
           glm::all(glm::lessThanEqual(p, max));
  }

  // The box around this box once moved by `m` (Arvo's method: the extents go through |m|).
  Bounds transformed(const glm::mat4& m) const {
    if (empty) return {};
    glm::vec3 c = glm::vec3(m * glm::vec4(center(), 1.0f));
    glm::vec3 e = extents();
    glm::vec3 r = glm::abs(glm::vec3(m[0])) * e.x + glm::abs(glm::vec3(m[1])) * e.y +
                  glm::abs(glm::vec3(m[2])) * e.z;
    return fromMinMax(c - r, c + r);
  }
};

}  // namespace cb
