#include "engine/ui/rounded_rect.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "engine/ui/ui_atlas.hpp"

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

std::shared_ptr<cb::Image> make(int radius, int softness, int& border) {
  // Shadows spread `softness` outside the shape; the shape's edge sits that far inside.
  border = radius + 2 * softness;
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
  return image;
}

// The middle rows and columns a slice between the corners samples (the stretched one and its
// neighbours), edge to edge. Within 1 % of opaque counts: the rounded edge's last texels next to
// a corner are a shade short of it, which no one sees drawn as opaque.
bool solidCross(cb::Image& image, int border) {
  constexpr int kNearlyOpaque = 252;
  for (int a = std::max(0, border - 1); a <= std::min(image.width - 1, border + 1); ++a)
    for (int b = 0; b < image.width; ++b)
      if (image.pixel(a, b)[3] < kNearlyOpaque || image.pixel(b, a)[3] < kNearlyOpaque)
        return false;
  return true;
}

struct Made {
  std::shared_ptr<cb::Image> image;  // the texture of its own, copied into the atlas
  int border = 0;
  bool solidCross = false;
  // What was last handed out (without the image), good until the atlas grows or starts over:
  // panels ask every frame.
  RoundedRectTexture last;
  std::uint64_t lastImages = 0;
};

}  // namespace

RoundedRectTexture roundedRectTexture(int radius, int softness) {
  radius = std::clamp(radius, 0, 256);
  softness = std::clamp(softness, 0, 128);
  static std::map<std::pair<int, int>, Made> cache;
  auto key = std::pair{radius, softness};
  auto it = cache.find(key);
  if (it == cache.end()) {
    Made m;
    m.image = make(radius, softness, m.border);
    m.solidCross = solidCross(*m.image, m.border);
    it = cache.emplace(key, std::move(m)).first;
  }
  Made& m = it->second;
  UiAtlas& atlas = UiAtlas::get();
  if (m.lastImages == atlas.images()) {
    RoundedRectTexture t = m.last;
    t.image = atlas.image();
    return t;
  }
  RoundedRectTexture t;
  t.size = m.image->width;
  t.border = m.border;
  if (const AtlasImage* placed = atlas.place(m.image)) {
    t.image = atlas.image();
    t.uvMin = atlas.uv(placed->box, glm::vec2(0));
    t.uvMax = atlas.uv(placed->box, glm::vec2(1));
    t.whiteUv = atlas.whiteUv();
    t.solidCross = m.solidCross;
  } else {  // too large to share the atlas: its own texture
    t.image = m.image;
    float middle = (static_cast<float>(m.border) + 0.5f) / static_cast<float>(t.size);
    t.whiteUv = glm::vec2(middle);
    t.solidCross = m.solidCross;
  }
  if (t.image == atlas.image()) {
    m.last = t;
    m.last.image = nullptr;
    m.lastImages = atlas.images();
  }
  return t;
}

}  // namespace cb::ui
