#pragma once
// Barriers across the autopilot's roads, and what it makes of a yellow light. An AutopilotGate sits
// on a barrier and names points on the lanes its arm closes and whether the vehicle can have it
// opened now (a toll it can pay, a gate that lifts for it). Planning leaves the lanes of a gate it
// cannot pass out of its route; a gate it can pass is driven up to like any road, and the closed
// arm, a solid thing in the way, holds it back until it lifts.

#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "packages/traffic/signal_timing.hpp"

namespace cb {

class Engine;
class SignalGroup;

class AutopilotGate : public Behaviour {
 public:
  std::vector<glm::vec3> lanePoints;  // world points, one on each lane the arm closes
  std::function<bool()> passable;     // unset: the gate always lets the vehicle through
  // Lanes the gate's structure narrows (an island beside them): a vehicle wider than twice
  // `narrowHalfWidth` does not fit them and keeps to the gate's other lanes.
  std::vector<glm::vec3> narrowPoints;
  float narrowHalfWidth = 0;

  bool isPassable() const { return !passable || passable(); }
  void describe(Fields& f) override;
};

// Adds to `avoid` the lane points of every active gate ahead of a vehicle at `from` facing
// `forward` that it cannot pass now, and those of the narrowed lanes too tight for its
// `halfWidth`. Gates behind it are left alone: they no longer bar its way.
void addShutGates(const Engine& engine, const glm::vec3& from, const glm::vec3& forward,
                  float halfWidth, std::vector<glm::vec3>& avoid);

// Whether a vehicle `gap` metres before a stop line whose light is not red goes on: when even
// braking at `braking` would not stop it within a metre past the line, or when its whole body
// (`length`) can be over the line before the light turns red, at `speed` now and no faster than
// `across` through the crossing. A stop-line zone fines a bus whose tail is still behind the
// line at red, so the nose reaching it in time is not enough.
bool clearsBeforeRed(const SignalGroup* group, Approach approach, float gap, float speed,
                     float braking, float length, float across);

}  // namespace cb
