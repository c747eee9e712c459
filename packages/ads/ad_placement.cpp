#include "packages/ads/ad_placement.hpp"

#include <cmath>
#include <limits>

namespace cb {

namespace {

bool overlaps(const ui::Rect& a, const ui::Rect& b, float gap) {
  return a.min.x < b.max().x + gap && b.min.x < a.max().x + gap && a.min.y < b.max().y + gap &&
         b.min.y < a.max().y + gap;
}

bool free(const ui::Rect& r, const std::vector<ui::Rect>& keepOut, float gap) {
  for (const auto& k : keepOut)
    if (!k.empty() && overlaps(r, k, gap)) return false;
  return true;
}

}  // namespace

std::optional<ui::Rect> placeBanner(glm::vec2 screen, glm::vec2 size, glm::vec2 anchor,
                                    const std::vector<ui::Rect>& keepOut, float gap) {
  glm::vec2 room = screen - size;
  if (room.x < 0 || room.y < 0) return std::nullopt;
  // The top-left corner of the banner at its own position (y down on screen, y up in the anchor).
  glm::vec2 home(anchor.x * room.x, (1 - anchor.y) * room.y);
  ui::Rect at{home, size};
  if (free(at, keepOut, gap)) return at;

  // The candidates: a grid over the screen, its edges included, plus the spots right beside
  // every kept-out rectangle (where a tight layout leaves its only room). The nearest free wins.
  std::vector<float> xs, ys;
  const float step = std::max(8.0f, std::min(screen.x, screen.y) / 36);
  for (float x = 0; x < room.x; x += step) xs.push_back(x);
  for (float y = 0; y < room.y; y += step) ys.push_back(y);
  xs.push_back(room.x);
  ys.push_back(room.y);
  for (const auto& k : keepOut) {
    for (float x : {k.min.x - gap - size.x, k.max().x + gap})
      if (x >= 0 && x <= room.x) xs.push_back(x);
    for (float y : {k.min.y - gap - size.y, k.max().y + gap})
      if (y >= 0 && y <= room.y) ys.push_back(y);
  }
  std::optional<ui::Rect> best;
  float bestDistance = std::numeric_limits<float>::max();
  for (float x : xs) {
    for (float y : ys) {
      float d = glm::length(glm::vec2(x, y) - home);
      if (d >= bestDistance) continue;
      ui::Rect r{{x, y}, size};
      if (!free(r, keepOut, gap)) continue;
      best = r;
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace cb
