#include "packages/autopilot/autopilot_road_rules.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/physics/box_collider.hpp"
#include "packages/autopilot/autopilot.hpp"
#include "packages/traffic/signal_group.hpp"
#include "packages/traffic/traffic_light.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace cb {

void AutopilotGate::describe(Fields& f) {
  f.field("lanePoints", lanePoints);
  f.field("narrowPoints", narrowPoints);
  f.field("narrowHalfWidth", narrowHalfWidth);
  bool open = isPassable();
  f.field("passable", open);
}

void addShutGates(const Engine& engine, const glm::vec3& from, const glm::vec3& forward,
                  float halfWidth, std::vector<glm::vec3>& avoid) {
  const glm::vec2 fwd(forward.x, forward.z);
  auto ahead = [&](const std::vector<glm::vec3>& points) {
    for (const glm::vec3& p : points)
      if (glm::dot(glm::vec2(p.x - from.x, p.z - from.z), fwd) > 0) avoid.push_back(p);
  };
  for (AutopilotGate* gate : engine.findObjectsOfType<AutopilotGate>()) {
    if (!gate->isPassable()) ahead(gate->lanePoints);
    if (halfWidth > gate->narrowHalfWidth) ahead(gate->narrowPoints);
  }
}

namespace {

// What the estimate of the time to clear a stop line assumes of the vehicle, and keeps in hand.
constexpr float kPullAway = 1.0f;       // m/s², speeding up from a standstill or a crawl
constexpr float kClearMargin = 1.5f;    // seconds before red
constexpr float kTurningAngle = 0.5f;   // radians the path turns over the line and the crossing
constexpr float kCrossingSpan = 20.0f;  // metres past the line looked at for that
constexpr float kTurnShare = 0.6f;      // of the turn speed counted on through a turn
// A bus can still stop with its nose this far over the line (it then stays there until green):
// only one that would run further on counts as unable to stop.
constexpr float kOverrun = 1.0f;

bool cannotStop(float speed, float braking, float gap) {
  return speed * speed / (2.0f * braking) > gap + kOverrun;
}

// Seconds to cover `d` metres from `v0`, speeding up at kPullAway to no more than `top` (and
// counting a faster vehicle at `top`, as it slows for the crossing).
float timeToCover(float d, float v0, float top) {
  if (v0 >= top) return d / top;
  const float ramp = (top * top - v0 * v0) / (2 * kPullAway);
  if (d <= ramp) return (std::sqrt(v0 * v0 + 2 * kPullAway * d) - v0) / kPullAway;
  return (top - v0) / kPullAway + (d - ramp) / top;
}

}  // namespace

bool clearsBeforeRed(const SignalGroup* group, Approach approach, float gap, float speed,
                     float braking, float length, float across) {
  if (cannotStop(speed, braking, gap)) return true;
  if (!group) return false;
  const SignalState state = group->state();
  double toRed = state.timeLeft;
  switch (lampFor(state.phase, axisOf(approach))) {
    case Lamp::Red:
      return false;
    case Lamp::Green:
      toRed += group->yellowTime;
      break;
    case Lamp::Yellow:
      break;
  }
  return timeToCover(gap + length, speed, std::max(across, 0.5f)) + kClearMargin < toRed;
}

void Autopilot::fitToBody() {
  VehicleController* v = vehicle.get();
  const BoxCollider* box = v ? v->object().get<BoxCollider>() : nullptr;
  if (!fitBody || !box) return;
  // The bumpers and sides are where the body ends, so that gaps to stop lines and to what stands
  // ahead or behind hold for a long coach as for a short bus.
  halfLength = box->size.z / 2 + std::abs(box->center.z);
  halfWidth = box->size.x / 2 + std::abs(box->center.x);
}

bool Autopilot::goesOnAtLight(TrafficLight& light, const SignalGroup* group, float gap, float speed,
                              float braking, float crossing) {
  const Lamp lamp = light.shown();
  // Committed on yellow it goes on through the red that follows: stopping would leave it in the
  // crossing.
  if (lamp != Lamp::Green && run_.yellowCommit == &light) return true;
  if (lamp == Lamp::Red) return false;
  const float length = 2 * halfLength;
  const bool turning = run_.path.turnAngle(crossing, length + kCrossingSpan) > kTurningAngle;
  // A long body takes a turn slower than the speed aimed for through it.
  const float across = (turning ? kTurnShare * turnSpeedKmh : cruiseSpeedKmh) / 3.6f;
  // No light to ask: green lets it go, yellow only when it cannot stop.
  const bool go = group
                      ? clearsBeforeRed(group, light.approach, gap, speed, braking, length, across)
                      : lamp == Lamp::Green || cannotStop(speed, braking, gap);
  // Once through on yellow it stays through: stopping now would leave it on the line.
  if (go && lamp == Lamp::Yellow) run_.yellowCommit = &light;
  return go;
}

}  // namespace cb
