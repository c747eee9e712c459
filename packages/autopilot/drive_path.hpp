#pragma once
// The line an autopilot follows: a polyline of points on the road, measured by distance along it.
// Geometry is taken on the ground plane (x, z); heights are carried along for ray casts. Past its
// end the path runs on straight along its last piece, so a driver aiming beyond the end keeps the
// final heading (a bus lining up on a kerb).

#include <glm/glm.hpp>
#include <vector>

namespace cb {

class DrivePath {
 public:
  struct Projection {
    float s = 0;       // distance along the path of the nearest point (past the end: beyond length)
    float offset = 0;  // signed distance from the path on the ground, + to the right of travel
    glm::vec3 point{0.0f};
  };

  DrivePath() = default;
  // Points closer than a few centimetres to the one before are dropped.
  explicit DrivePath(const std::vector<glm::vec3>& points);

  bool empty() const { return points_.size() < 2; }
  float length() const { return dist_.empty() ? 0.0f : dist_.back(); }
  const std::vector<glm::vec3>& points() const { return points_; }
  float distanceOf(std::size_t i) const { return dist_[i]; }

  // The point `s` along (before the start: the start; past the end: on along the last piece).
  glm::vec3 pointAt(float s) const;
  // Unit direction of travel on the ground at `s`.
  glm::vec3 directionAt(float s) const;
  // The nearest point to `p` on the pieces that reach into [from, to] along the path.
  Projection project(const glm::vec3& p, float from, float to) const;
  // How far the heading turns, either way, between `s` and `s + span` (radians, 0..pi per bend,
  // summed over bends).
  float turnAngle(float s, float span) const;
  // The index of the piece holding `s` (piece i runs from point i to point i + 1).
  std::size_t pieceAt(float s) const;

 private:
  std::vector<glm::vec3> points_;
  std::vector<float> dist_;
};

// The points with each sharp bend (one turning by more than `minTurn` radians within a few
// metres, as a lane turning at a crossing) taken round an arc of `radius` tangent to the
// straights either side, where they are long enough for it (else as wide an arc as they allow,
// when that is still wider than the bend was). A vehicle that cannot turn tighter than `radius`
// then follows its line through the bend instead of swinging out over the lanes beside.
std::vector<glm::vec3> roundCorners(const std::vector<glm::vec3>& points, float radius,
                                    float minTurn = 0.5f);

// The ground-plane right of a direction of travel (+z forward gives +x).
inline glm::vec3 rightOf(const glm::vec3& d) { return glm::vec3(d.z, 0.0f, -d.x); }

}  // namespace cb
