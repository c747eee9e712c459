#include "packages/traffic/traffic_lane.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cb {

namespace {

// A sharp corner between long segments is driven as a bend over about this length, not as a
// bend as wide as the segments.
constexpr float kLongestBendChord = 5.0f;
// Even the tightest bend is taken at walking pace rather than not at all.
constexpr float kSlowestBend = 2.0f;

}  // namespace

float bendSpeedFor(float angle, float lengthBefore, float lengthAfter) {
  if (!(angle > 1e-3f)) return std::numeric_limits<float>::infinity();
  const float chord = std::min({lengthBefore, lengthAfter, kLongestBendChord});
  const float radius = chord / angle;
  return std::max(std::sqrt(TrafficLane::kLateralAcceleration * radius), kSlowestBend);
}

void TrafficLane::prepare() {
  corners_ = points;
  if (loop && points.size() > 1 && glm::length(points.front() - points.back()) > 1e-4f)
    corners_.push_back(points.front());
  if (!loop && corners_.size() == 1) corners_.push_back(corners_.front());
  cumulative_.assign(corners_.size(), 0.0f);
  for (std::size_t i = 1; i < corners_.size(); ++i)
    cumulative_[i] = cumulative_[i - 1] + glm::length(corners_[i] - corners_[i - 1]);

  const std::size_t n = corners_.size();
  bendSpeed_.assign(n, std::numeric_limits<float>::infinity());
  auto bendAt = [&](std::size_t prev, std::size_t at, std::size_t after) {
    glm::vec3 a = corners_[at] - corners_[prev], b = corners_[after] - corners_[at];
    float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-4f || lb < 1e-4f) return std::numeric_limits<float>::infinity();
    float c = std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
    return bendSpeedFor(std::acos(c), la, lb);
  };
  for (std::size_t i = 1; i + 1 < n; ++i) bendSpeed_[i] = bendAt(i - 1, i, i + 1);
  // A loop bends where it closes, too: the closing point and the first point are one place.
  if (loop && n > 2) bendSpeed_[0] = bendSpeed_[n - 1] = bendAt(n - 2, 0, 1);
  startDirection_ = directionAt(0.0f);
  endDirection_ = directionAt(length());
}

int TrafficLane::segmentAt(float distance) const {
  if (corners_.size() < 2) return 0;
  auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), distance);
  int i = static_cast<int>(it - cumulative_.begin()) - 1;
  return std::clamp(i, 0, static_cast<int>(corners_.size()) - 2);
}

glm::vec3 TrafficLane::pointAt(float distance) const {
  if (corners_.empty()) return glm::vec3(0.0f);
  if (corners_.size() < 2) return corners_.front();
  const float total = length();
  if (loop && total > 0) {
    distance = std::fmod(distance, total);
    if (distance < 0) distance += total;
  }
  const int i = segmentAt(distance);
  const float a = cumulative_[static_cast<std::size_t>(i)],
              b = cumulative_[static_cast<std::size_t>(i) + 1];
  const glm::vec3& p = corners_[static_cast<std::size_t>(i)];
  const glm::vec3& q = corners_[static_cast<std::size_t>(i) + 1];
  if (b - a < 1e-6f) return p;
  // Beyond the ends the line goes on straight, so a car can look past a lane with no successor.
  return p + (q - p) * ((distance - a) / (b - a));
}

glm::vec3 TrafficLane::directionAt(float distance) const {
  if (corners_.size() < 2) return {0, 0, 1};
  const float total = length();
  if (loop && total > 0) {
    distance = std::fmod(distance, total);
    if (distance < 0) distance += total;
  }
  const std::size_t i = static_cast<std::size_t>(segmentAt(distance));
  glm::vec3 d = corners_[i + 1] - corners_[i];
  float l = glm::length(d);
  return l > 1e-6f ? d / l : glm::vec3(0, 0, 1);
}

}  // namespace cb
