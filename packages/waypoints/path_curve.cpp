#include "packages/waypoints/path_curve.hpp"

#include <algorithm>
#include <cmath>

namespace cb {

namespace {

// Points closer than this are one corner.
constexpr float kSameCorner = 1e-3f;
// Samples per metre of chord, bounded per segment: fine enough that the polyline's length and
// turns match the spline's to well under a centimetre on city-sized paths.
constexpr float kSamplesPerMetre = 0.5f;
constexpr int kMinSamples = 8;
constexpr int kMaxSamples = 64;

// Barry and Goldman's pyramid for a centripetal Catmull-Rom segment from p1 to p2, u in 0..1.
glm::vec3 centripetal(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                      const glm::vec3& p3, float u) {
  auto knot = [](const glm::vec3& a, const glm::vec3& b) {
    return std::max(std::sqrt(glm::length(b - a)), 1e-4f);
  };
  float t0 = 0, t1 = t0 + knot(p0, p1), t2 = t1 + knot(p1, p2), t3 = t2 + knot(p2, p3);
  float t = t1 + (t2 - t1) * u;
  auto lerp = [t](const glm::vec3& a, const glm::vec3& b, float ta, float tb) {
    return ((tb - t) * a + (t - ta) * b) / (tb - ta);
  };
  glm::vec3 a1 = lerp(p0, p1, t0, t1), a2 = lerp(p1, p2, t1, t2), a3 = lerp(p2, p3, t2, t3);
  glm::vec3 b1 = lerp(a1, a2, t0, t2), b2 = lerp(a2, a3, t1, t3);
  return lerp(b1, b2, t1, t2);
}

}  // namespace

PathCurve::PathCurve(const std::vector<glm::vec3>& corners, PathSmoothing smoothing,
                     float cornerRadius) {
  for (const glm::vec3& c : corners)
    if (corners_.empty() || glm::length(c - corners_.back()) >= kSameCorner) corners_.push_back(c);
  if (corners_.empty()) return;

  if (corners_.size() == 2 || smoothing == PathSmoothing::Linear) samples_ = corners_;
  else if (smoothing == PathSmoothing::RoundedCorners) addRoundedCorners(cornerRadius);
  else addCatmullRom();

  lengths_.resize(samples_.size());
  lengths_[0] = 0;
  for (std::size_t i = 1; i < samples_.size(); ++i)
    lengths_[i] = lengths_[i - 1] + glm::length(samples_[i] - samples_[i - 1]);
}

void PathCurve::addCatmullRom() {
  const std::size_t n = corners_.size();
  samples_.push_back(corners_[0]);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const glm::vec3& p1 = corners_[i];
    const glm::vec3& p2 = corners_[i + 1];
    // The ends get mirrored neighbours, so the path leaves its first corner and reaches its last
    // one heading straight along the first and last legs.
    glm::vec3 p0 = i > 0 ? corners_[i - 1] : 2.0f * p1 - p2;
    glm::vec3 p3 = i + 2 < n ? corners_[i + 2] : 2.0f * p2 - p1;
    int count = std::clamp(static_cast<int>(std::ceil(glm::length(p2 - p1) * kSamplesPerMetre)),
                           kMinSamples, kMaxSamples);
    for (int k = 1; k < count; ++k)
      samples_.push_back(
          centripetal(p0, p1, p2, p3, static_cast<float>(k) / static_cast<float>(count)));
    samples_.push_back(p2);
  }
}

void PathCurve::addRoundedCorners(float radius) {
  const std::size_t n = corners_.size();
  samples_.push_back(corners_[0]);
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const glm::vec3 &a = corners_[i - 1], &b = corners_[i], &c = corners_[i + 1];
    if (radius <= 0) {
      samples_.push_back(b);
      continue;
    }
    float inLeg = glm::length(a - b), outLeg = glm::length(c - b);
    // Half a leg at most, so the curves of two neighbouring corners meet but never cross.
    glm::vec3 enter = b + (a - b) * (std::min(radius, inLeg / 2) / inLeg);
    glm::vec3 leave = b + (c - b) * (std::min(radius, outLeg / 2) / outLeg);
    // A quadratic Bezier with the corner as its control point: tangent to both legs at its ends.
    samples_.push_back(enter);
    constexpr int kCornerSamples = 16;
    for (int k = 1; k < kCornerSamples; ++k) {
      float u = static_cast<float>(k) / kCornerSamples;
      samples_.push_back((1 - u) * (1 - u) * enter + 2 * (1 - u) * u * b + u * u * leave);
    }
    samples_.push_back(leave);
  }
  samples_.push_back(corners_.back());
  // Where two curves meet halfway along a leg, drop the repeated point.
  std::vector<glm::vec3> kept;
  for (const glm::vec3& s : samples_)
    if (kept.empty() || glm::length(s - kept.back()) >= kSameCorner) kept.push_back(s);
  samples_ = std::move(kept);
}

std::size_t PathCurve::segmentAt(float distance) const {
  // The segment [i, i + 1] holding the distance; the first and last ones extend outwards.
  auto it = std::upper_bound(lengths_.begin(), lengths_.end(), distance);
  std::size_t i = it == lengths_.begin() ? 0 : static_cast<std::size_t>(it - lengths_.begin()) - 1;
  return std::min(i, samples_.size() - 2);
}

glm::vec3 PathCurve::pointAt(float distance) const {
  if (samples_.empty()) return glm::vec3(0);
  if (samples_.size() == 1) return samples_[0];
  std::size_t i = segmentAt(distance);
  float span = lengths_[i + 1] - lengths_[i];
  if (span <= 0) return samples_[i];
  return samples_[i] + (samples_[i + 1] - samples_[i]) * ((distance - lengths_[i]) / span);
}

glm::vec3 PathCurve::directionAt(float distance) const {
  if (samples_.size() < 2) return glm::vec3(0, 0, 1);
  std::size_t i = segmentAt(distance);
  glm::vec3 d = samples_[i + 1] - samples_[i];
  float len = glm::length(d);
  return len > 0 ? d / len : glm::vec3(0, 0, 1);
}

}  // namespace cb
