#include "packages/minimap/map_marker_texture.hpp"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

namespace cb {

namespace {

// Signed distance (negative inside) from p to the arrowhead: tip at the top centre, two back
// corners and a notch in the tail, in units of the image (0..1, y down).
float arrowDistance(glm::vec2 p) {
  const glm::vec2 poly[4] = {{0.5f, 0.06f}, {0.9f, 0.92f}, {0.5f, 0.72f}, {0.1f, 0.92f}};
  float d = 1e9f;
  bool inside = false;
  for (int i = 0, j = 3; i < 4; j = i++) {
    glm::vec2 a = poly[j], b = poly[i];
    glm::vec2 e = b - a, w = p - a;
    float t = std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    d = std::min(d, glm::length(w - e * t));
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * e.x / e.y) inside = !inside;
  }
  return inside ? -d : d;
}

}  // namespace

ImagePtr makeMapMarkerTexture(int size) {
  size = std::max(size, 8);
  auto img = std::make_shared<Image>(size, size);
  const float px = 1.0f / static_cast<float>(size);
  const float rim = 0.07f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      glm::vec2 p{(static_cast<float>(x) + 0.5f) * px, (static_cast<float>(y) + 0.5f) * px};
      float d = arrowDistance(p);
      // Coverage of the whole shape and of its white inside, each smoothed over a pixel.
      float shape = std::clamp(0.5f - d / px, 0.0f, 1.0f);
      float white = std::clamp(0.5f - (d + rim) / px, 0.0f, 1.0f);
      float grey = white + (1 - white) * 0.15f;
      std::uint8_t* c = img->pixel(x, y);
      c[0] = c[1] = c[2] = static_cast<std::uint8_t>(std::lround(grey * 255));
      c[3] = static_cast<std::uint8_t>(std::lround(shape * 255));
    }
  return img;
}

}  // namespace cb
