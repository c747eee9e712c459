/*
 * Gathers the lane points of gates shut to the vehicle for planning to avoid, and decides at a
 * yellow light whether it drives on.
 */
#include "packages/autopilot/autopilot_gates.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/scene_object.hpp"
#include "packages/traffic/signal_group.hpp"

namespace cb {

void AutopilotGate::describe(Fields& f) {
  f.field("lanePoints", lanePoints);
  bool open = isPassable();
  f.field("passable", open);
}

void addShutGates(const Engine& engine, const glm::vec3& from, const glm::vec3& forward, std::vector<glm::vec3>& avoid) {
  const glm::vec2 fwd(forward.x, forward.z);
  for (AutopilotGate* gate : engine.findObjectsOfType<AutopilotGate>()) {
    if (gate->isPassable()) continue;
    // Only the sign counts, so forward needs no unit length; each point is judged alone, height
    // ignored.
    for (const glm::vec3& p : gate->lanePoints)
      if (glm::dot(glm::vec2(p.x - from.x, p.z - from.z), fwd) > 0) avoid.push_back(p);
  }
}

bool goesOnYellow(const SignalGroup* group, Approach approach, float gap, float speed, float braking, float length) {
  const float emergency = 2.0f * braking;
  // At 10 m/s with braking 2, stopping takes 100 / 8 = 12.5 m: a gap of 10 goes on even without a
  // group, a gap of 20 without one does not.
  if (speed * speed / (2.0f * emergency) > gap) return true;
  // With the stop beyond reach ruled out, canPass answers only whether the line is reached in time.
  return group && group->canPass(approach, gap + length, speed, emergency);
}

}  // namespace cb
