#include "packages/minimap/map_image.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/ui/rect_transform.hpp"

namespace cb {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

constexpr int kMaxSegments = 1024;

// The edge of the shape inside `r`, clockwise (y up) from the top; the same number of points for
// any rectangle, so an inset outline pairs up with the outer one point by point.
std::vector<glm::vec2> outline(MapShape shape, const ui::Rect& r, float radius, int segments) {
  // More points than this look no rounder on any screen, and an unbounded count stalls the frame.
  segments = std::min(segments, kMaxSegments);
  std::vector<glm::vec2> pts;
  glm::vec2 c = r.centre(), half = r.size * 0.5f;
  if (shape == MapShape::Circle) {
    int n = std::max(segments, 8);
    for (int i = 0; i < n; ++i) {
      float a = kPi / 2 - 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
      pts.push_back(c + half * glm::vec2(std::cos(a), std::sin(a)));
    }
    return pts;
  }
  float rad = shape == MapShape::Square ? 0.0f : std::clamp(radius, 0.0f, std::min(half.x, half.y));
  int steps = std::max(segments / 4, 2);
  // Corner centres clockwise from the top right, each arc turning a quarter clockwise.
  const glm::vec2 centres[4] = {{r.max().x - rad, r.max().y - rad},
                                {r.max().x - rad, r.min.y + rad},
                                {r.min.x + rad, r.min.y + rad},
                                {r.min.x + rad, r.max().y - rad}};
  for (int k = 0; k < 4; ++k) {
    float from = kPi / 2 - static_cast<float>(k) * kPi / 2;
    for (int i = 0; i <= steps; ++i) {
      float a = from - (kPi / 2) * static_cast<float>(i) / static_cast<float>(steps);
      pts.push_back(centres[k] + rad * glm::vec2(std::cos(a), std::sin(a)));
    }
  }
  return pts;
}

}  // namespace

void MapImage::describe(Fields& f) {
  Graphic::describe(f);
  f.field("uvRect", uvRect);
  f.field("shape", shape);
  f.field("cornerRadius", cornerRadius);
  f.field("segments", segments);
  f.field("borderWidth", borderWidth);
  f.field("borderColor", borderColor);
}

void MapImage::paint(ui::PaintContext& ctx) {
  const ui::Rect r = ctx.rect.rect();
  if (r.empty()) return;
  auto uvOf = [&](glm::vec2 p) {
    glm::vec2 t = (p - r.min) / r.size;
    // uvRect counts from the bottom; the draw list's texture coordinates from the top.
    return glm::vec2(uvRect.x + t.x * uvRect.z, 1 - (uvRect.y + t.y * uvRect.w));
  };
  std::vector<glm::vec2> edge = outline(shape, r, cornerRadius, segments);
  const std::size_t n = edge.size();
  const glm::vec2 c = r.centre();
  // A fan from the centre, two slices per quad.
  for (std::size_t i = 0; i < n; i += 2) {
    glm::vec2 a = edge[i], b = edge[(i + 1) % n], d = edge[(i + 2) % n];
    if (i + 1 == n) d = b;  // an odd point count ends with one slice
    glm::vec2 local[4] = {c, a, b, d};
    glm::vec2 uv[4] = {uvOf(c), uvOf(a), uvOf(b), uvOf(d)};
    ctx.polygon(local, uv, drawColor(), texture);
  }
  if (borderWidth <= 0) return;
  float bw = std::min(borderWidth, std::min(r.size.x, r.size.y) / 2);
  ui::Rect inner{r.min + glm::vec2(bw), r.size - glm::vec2(2 * bw)};
  std::vector<glm::vec2> in = outline(shape, inner, std::max(cornerRadius - bw, 0.0f), segments);
  const glm::vec2 zero[4] = {};
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t j = (i + 1) % n;
    glm::vec2 ring[4] = {edge[i], edge[j], in[j], in[i]};
    ctx.polygon(ring, zero, borderColor * glm::vec4(1, 1, 1, color.a), nullptr);
  }
}

}  // namespace cb
