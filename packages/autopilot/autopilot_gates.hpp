#pragma once
// Barriers across the autopilot's roads. An AutopilotGate sits on a barrier and names points on
// the lanes its arm closes and whether the vehicle can have it opened now (a toll it can pay, a
// gate that lifts for it). Planning leaves the lanes of a gate it cannot pass out of its route;
// a gate it can pass is driven up to like any road, and the closed arm, a solid thing in the
// way, holds it back until it lifts.

#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/behaviour.hpp"

namespace cb {

class Engine;

class AutopilotGate : public Behaviour {
 public:
  std::vector<glm::vec3> lanePoints;  // world points, one on each lane the arm closes
  std::function<bool()> passable;     // unset: the gate always lets the vehicle through

  bool isPassable() const { return !passable || passable(); }
  void describe(Fields& f) override;
};

// Adds to `avoid` the lane points of every active gate ahead of a vehicle at `from` facing
// `forward` that it cannot pass now. Gates behind it are left alone: they no longer bar its way.
void addShutGates(const Engine& engine, const glm::vec3& from, const glm::vec3& forward, std::vector<glm::vec3>& avoid);

}  // namespace cb
