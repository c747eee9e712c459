#pragma once
// An axis-aligned rectangle: its lowest corner and its size. In canvas units the lowest corner is
// the bottom left (y up); in screen pixels it is the top left (y down), as Input and DrawList2D
// use.

#include <glm/glm.hpp>

namespace cb::ui {

struct Rect {
  glm::vec2 min{0};
  glm::vec2 size{0};

  glm::vec2 max() const { return min + size; }
  glm::vec2 centre() const { return min + size * 0.5f; }
  float width() const { return size.x; }
  float height() const { return size.y; }
  bool contains(glm::vec2 p) const {
    return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
  }
  bool empty() const { return size.x <= 0 || size.y <= 0; }
  bool operator==(const Rect&) const = default;
};

// The overlap of two rectangles (empty when they do not meet).
inline Rect intersect(const Rect& a, const Rect& b) {
  glm::vec2 lo = glm::max(a.min, b.min);
  glm::vec2 hi = glm::min(a.max(), b.max());
  return {lo, glm::max(hi - lo, glm::vec2(0))};
}

}  // namespace cb::ui
