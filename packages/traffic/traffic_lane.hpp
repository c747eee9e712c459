#pragma once
// A lane: an ordered line of points that traffic drives along, in one direction, at a speed
// limit. A lane either closes on itself (a loop) or ends where it leads into other lanes at a
// junction node, one of which each car picks there (or the next one of its route).
//
// Lanes are physical: two lanes never run on the same strip of road, so the cars on one lane
// are the only ones a car on it can run into from behind. Turns through a crossing are short
// lanes of their own ("connectors", with `junction` set): entering one needs the crossing to be
// clear of the connectors it conflicts with.

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "packages/traffic/signal_timing.hpp"

namespace cb {

// A stop line on a lane, governed by the signal of a node (see TrafficNetwork::setSignal).
struct LaneStop {
  float distance = 0;  // metres from the lane's start
  int node = -1;
  Approach approach = Approach::South;
};

enum class TurnKind { None, Straight, Right, Left };

struct TrafficLane {
  std::string name;
  std::vector<glm::vec3> points;
  float speedLimit = 13.9f;  // metres per second (50 km/h)
  bool loop = false;         // the last point joins the first
  std::vector<int> next;     // lanes this one leads into
  // Relative chance of each of `next`; empty or all zero: equal chances.
  std::vector<float> nextWeights;
  std::vector<LaneStop> stops;
  int junction = -1;  // the node this connector crosses; -1 for a lane between junctions
  TurnKind turn = TurnKind::None;

  // ---- geometry, valid after prepare() (TrafficNetwork::finalise calls it)
  void prepare();
  float length() const { return cumulative_.empty() ? 0.0f : cumulative_.back(); }
  // Along the lane, clamped to its ends (a loop wraps instead).
  glm::vec3 pointAt(float distance) const;
  glm::vec3 directionAt(float distance) const;
  // directionAt(0) and directionAt(length()), kept from prepare(): cars compare them every step.
  const glm::vec3& startDirection() const { return startDirection_; }
  const glm::vec3& endDirection() const { return endDirection_; }
  // Index of the segment holding `distance` (points[i] to points[i + 1]).
  int segmentAt(float distance) const;
  // Distance of points[i] from the start; the closing point of a loop is points.size().
  float distanceOf(int point) const { return cumulative_[static_cast<std::size_t>(point)]; }
  // The fastest a car should take the bend at point i (no bend: infinity).
  float bendSpeed(int point) const { return bendSpeed_[static_cast<std::size_t>(point)]; }
  // Corners the geometry walks through: points, plus the first one again for a loop.
  int cornerCount() const { return static_cast<int>(corners_.size()); }
  const glm::vec3& corner(int i) const { return corners_[static_cast<std::size_t>(i)]; }

  // Bends are taken at no more sideways acceleration than this.
  static constexpr float kLateralAcceleration = 2.5f;

 private:
  std::vector<glm::vec3> corners_;
  glm::vec3 startDirection_{0, 0, 1}, endDirection_{0, 0, 1};
  std::vector<float> cumulative_;
  std::vector<float> bendSpeed_;
};

// The fastest speed for a bend of `angle` radians between segments of the given lengths.
float bendSpeedFor(float angle, float lengthBefore, float lengthAfter);

}  // namespace cb
