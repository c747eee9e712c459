/*
 * Derives everything from two corners; both tests count the boundary as inside, so boxes that
 * share just a face intersect and a point on a corner is contained.
 */
#pragma once
// An axis-aligned box in world space.

#include <glm/glm.hpp>

namespace cb {

struct ColliderBounds {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};

  glm::vec3 center() const { return (min + max) * 0.5f; }
  glm::vec3 size() const { return max - min; }
  glm::vec3 extents() const { return (max - min) * 0.5f; }
  bool contains(const glm::vec3& p) const {
    return glm::all(glm::greaterThanEqual(p, min)) && glm::all(glm::lessThanEqual(p, max));
  }
  bool intersects(const ColliderBounds& o) const {
    return glm::all(glm::lessThanEqual(min, o.max)) && glm::all(glm::lessThanEqual(o.min, max));
  }
};

}  // namespace cb
