#include "packages/autopilot/drive_path.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace cb {

namespace {

constexpr float kMinPiece = 0.05f;

glm::vec2 flat(const glm::vec3& v) { return {v.x, v.z}; }

float heading(const glm::vec3& a, const glm::vec3& b) { return std::atan2(b.x - a.x, b.z - a.z); }

float wrapAngle(float a) {
  while (a > glm::pi<float>()) a -= glm::two_pi<float>();
  while (a < -glm::pi<float>()) a += glm::two_pi<float>();
  return a;
}

}  // namespace

DrivePath::DrivePath(const std::vector<glm::vec3>& points) {
  for (const glm::vec3& p : points) {
    if (!points_.empty() && glm::length(flat(p) - flat(points_.back())) < kMinPiece) continue;
    dist_.push_back(points_.empty() ? 0.0f
                                    : dist_.back() + glm::length(flat(p) - flat(points_.back())));
    points_.push_back(p);
  }
}

std::size_t DrivePath::pieceAt(float s) const {
  if (points_.size() < 2) return 0;
  auto it = std::upper_bound(dist_.begin(), dist_.end(), s);
  std::size_t i = it == dist_.begin() ? 0 : static_cast<std::size_t>(it - dist_.begin()) - 1;
  return std::min(i, points_.size() - 2);
}

glm::vec3 DrivePath::pointAt(float s) const {
  if (points_.empty()) return glm::vec3(0.0f);
  if (points_.size() == 1 || s <= 0) return points_.front();
  const std::size_t i = pieceAt(s);
  const float len = dist_[i + 1] - dist_[i];
  const float t = (s - dist_[i]) / len;  // beyond 1 on the last piece
  return points_[i] + (points_[i + 1] - points_[i]) * t;
}

glm::vec3 DrivePath::directionAt(float s) const {
  if (points_.size() < 2) return {0, 0, 1};
  const std::size_t i = pieceAt(s);
  glm::vec3 d = points_[i + 1] - points_[i];
  d.y = 0;
  return glm::normalize(d);
}

DrivePath::Projection DrivePath::project(const glm::vec3& p, float from, float to) const {
  Projection best;
  if (points_.size() < 2) {
    if (!points_.empty()) best.point = points_.front();
    return best;
  }
  float bestD2 = INFINITY;
  const std::size_t first = pieceAt(from), last = pieceAt(to);
  const glm::vec2 q = flat(p);
  for (std::size_t i = first; i <= last; ++i) {
    const glm::vec2 a = flat(points_[i]), b = flat(points_[i + 1]);
    const glm::vec2 ab = b - a;
    const float len = dist_[i + 1] - dist_[i];
    float t = glm::dot(q - a, ab) / (len * len);
    const bool lastPiece = i + 2 == points_.size();
    t = std::max(t, 0.0f);
    if (!lastPiece) t = std::min(t, 1.0f);
    const glm::vec2 c = a + ab * t;
    const float d2 = glm::dot(q - c, q - c);
    if (d2 < bestD2) {
      bestD2 = d2;
      best.s = dist_[i] + len * t;
      best.point = points_[i] + (points_[i + 1] - points_[i]) * t;
      const glm::vec2 dir = ab / len;
      best.offset = glm::dot(q - c, glm::vec2(dir.y, -dir.x));
    }
  }
  return best;
}

float DrivePath::turnAngle(float s, float span) const {
  if (points_.size() < 3) return 0;
  const float end = s + span;
  std::size_t i = pieceAt(std::max(s, 0.0f));
  float total = 0;
  float h = heading(points_[i], points_[i + 1]);
  for (++i; i + 1 < points_.size() && dist_[i] < end; ++i) {
    const float next = heading(points_[i], points_[i + 1]);
    total += std::abs(wrapAngle(next - h));
    h = next;
  }
  return total;
}

}  // namespace cb
