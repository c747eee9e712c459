#include "engine/ui/rounded_rect.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace cb::ui {

namespace {

// Signed distance from p to a rounded box centred at c with half extents h and corner radius r.
float roundedBoxDistance(glm::vec2 p, glm::vec2 c, glm::vec2 h, float r) {
  glm::vec2 q = glm::abs(p - c) - (h - glm::vec2(r));
  return glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float smoothstep(float e0, float e1, float x) {
  float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

RoundedRectTexture make(int radius, int softness) {
  // Shadows spread `softness` outside the shape; the shape's edge sits that far inside.
  int border = radius + 2 * softness;
  int n = 2 * border + 1;
  auto image = std::make_shared<cb::Image>(n, n);
  glm::vec2 centre{n * 0.5f, n * 0.5f};
  glm::vec2 half{n * 0.5f - softness, n * 0.5f - softness};
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float d = roundedBoxDistance({x + 0.5f, y + 0.5f}, centre, half, static_cast<float>(radius));
      float a = softness > 0
                    ? 1 - smoothstep(-static_cast<float>(softness), static_cast<float>(softness), d)
                    : std::clamp(0.5f - d, 0.0f, 1.0f);
      image->pixel(x, y)[3] = static_cast<std::uint8_t>(std::lround(a * 255));
    }
  float middle = (static_cast<float>(border) + 0.5f) / static_cast<float>(n);
  return {image, border, glm::vec2(middle)};
}

}  // namespace

RoundedRectTexture roundedRectTexture(int radius, int softness) {
  radius = std::clamp(radius, 0, 256);
  softness = std::clamp(softness, 0, 128);
  static std::map<std::pair<int, int>, RoundedRectTexture> cache;
  auto key = std::pair{radius, softness};
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, make(radius, softness)).first;
  return it->second;
}

}  // namespace cb::ui
