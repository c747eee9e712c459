// The nose check: a long vehicle turning off its lane swings its front out past where its path
// runs, so the look-ahead rays along the path can miss a car standing right in front of the
// bumper. Every traffic car's footprint is tested against a short box ahead of the front bumper,
// as wide as the body, bent along the arc the wheel now steers the vehicle on (the front sweeps
// away from a car it merely points at halfway through a turn); the vehicle stops short of one in
// it rather than creep into it. A car standing there because this vehicle blocks it, or the
// crossing the vehicle is in, counts as a standoff: the vehicle asks it to make way, and backs
// off itself so that the car can go first.

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "packages/autopilot/autopilot.hpp"
#include "packages/traffic/traffic_car.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace cb {

namespace {

// The box reaches this far past the stopping distance, and this far beyond the body's sides.
constexpr float kNoseMargin = 1.5f;
constexpr float kNoseSide = 0.3f;
// Stopped this short of the car.
constexpr float kNoseGap = 0.6f;
// Cars whose middle is further than this from the bumper are not looked at.
constexpr float kNoseReach = 25.0f;
constexpr float kStill = 0.3f;  // m/s
// Standing this long nose to nose with a car before asking it to make way.
constexpr float kAskAfter = 3.0f;
// A car asked to make way backs for this long after the last asking.
constexpr float kAskFor = 2.0f;
// Cars heading within about 60 degrees of the vehicle's own way are not asked.
constexpr float kAskFacing = 0.5f;
// The arc is followed in steps of this many metres.
constexpr float kArcStep = 0.5f;

}  // namespace

float Autopilot::noseLimit(const VehicleController& v, float speed) {
  const TrafficNetwork* net = run_.network.get();
  if (!net) return INFINITY;
  const SceneObject& self = v.object();
  glm::vec3 fwd = self.forward();
  fwd.y = 0;
  if (glm::length(fwd) < 1e-3f) return INFINITY;
  fwd = glm::normalize(fwd);
  const glm::vec3 right = rightOf(fwd);
  const Geometry g = geometry(v);
  const glm::vec3 rear = self.position() + fwd * g.rearAxle;
  const float nose = halfLength - g.rearAxle;  // rear axle to front bumper
  // The fixed axle runs on a circle of this curvature (positive to the right) at today's wheel.
  const float wheel = v.steering() * v.tuning.steerLockAt(std::abs(speed) * 3.6f, false);
  const float curvature = std::tan(glm::radians(wheel)) / g.wheelbase;
  const float hardBraking = comfortableBraking * 1.5f;
  const float reach = speed * speed / (2.0f * hardBraking) + kNoseGap + kNoseMargin;
  const float side = halfWidth + kNoseSide;
  // The front bumper's frame after `d` metres along the arc.
  struct Frame {
    glm::vec3 bumper, fwd, right;
  };
  auto frameAt = [&](float d) {
    const float turn = curvature * d;
    const float c = std::cos(turn), s = std::sin(turn);
    const bool straight = std::abs(curvature) < 1e-4f;
    const glm::vec3 axle = rear + fwd * (straight ? d : s / curvature) +
                           right * (straight ? 0.0f : (1.0f - c) / curvature);
    const glm::vec3 f = fwd * c + right * s;
    return Frame{axle + f * nose, f, rightOf(f)};
  };
  std::vector<Frame> frames;
  for (float d = 0; d < reach; d += kArcStep) frames.push_back(frameAt(d));
  float nearest = INFINITY;
  const TrafficCar* nearestCar = nullptr;
  const glm::vec3 bumper = frames.front().bumper;
  for (int lane = 0; lane < net->laneCount(); ++lane) {
    for (const TrafficCar* car : net->carsOn(lane)) {
      if (!car || car->lane() != lane) continue;
      const SceneObject& o = car->object();
      const glm::vec3 c = o.position();
      if (glm::length(glm::vec2(c.x - bumper.x, c.z - bumper.z)) > kNoseReach) continue;
      glm::vec3 cf = o.forward();
      cf.y = 0;
      cf = glm::length(cf) > 1e-3f ? glm::normalize(cf) : fwd;
      const glm::vec3 cr = rightOf(cf);
      const float hl = car->halfLength(), hw = car->width * 0.5f;
      // The footprint's corners and the middles of its sides.
      const std::array<glm::vec2, 8> marks{glm::vec2{hl, hw}, {hl, -hw}, {-hl, hw}, {-hl, -hw},
                                           {hl, 0},           {-hl, 0},  {0, hw},   {0, -hw}};
      float along = INFINITY;
      for (const glm::vec2& m : marks) {
        const glm::vec3 p = c + cf * m.x + cr * m.y;
        // Each step's slice of the box; the first reaches back beside the front of the body.
        for (std::size_t i = 0; i < frames.size(); ++i) {
          const float d = kArcStep * static_cast<float>(i);
          const glm::vec3 q = p - frames[i].bumper;
          const float a = glm::dot(q, frames[i].fwd), s = glm::dot(q, frames[i].right);
          const float from = i == 0 ? -halfLength * 0.5f : 0.0f;
          const float to = std::min(kArcStep, reach - d);
          if (a > from && a < to && std::abs(s) < side) {
            along = std::min(along, d + a);
            break;
          }
        }
      }
      if (along < nearest) {
        nearest = along;
        nearestCar = car;
      }
    }
  }
  if (!nearestCar) {
    run_.noseWait = 0;
    return INFINITY;
  }
  const float leader =
      std::max(0.0f, nearestCar->speed() * glm::dot(nearestCar->object().forward(), fwd));
  bool asked = false;
  // Both standing a while, a car facing the vehicle across its way (not one ahead in its own
  // lane, which would back into it) is asked to make way: the vehicle, turning, may not be able
  // to back out.
  const bool standoff = std::abs(speed) < kStill && std::abs(nearestCar->speed()) < kStill;
  run_.noseWait = standoff ? run_.noseWait + static_cast<float>(time().deltaTime) : 0.0f;
  if (run_.noseWait > kAskAfter && glm::dot(nearestCar->object().forward(), fwd) < kAskFacing) {
    const_cast<TrafficCar*>(nearestCar)->makeWay(kAskFor);
    asked = true;
  }
  // Standing there for this vehicle (asked to, too), or for the crossing this vehicle is in.
  const TrafficHold why = nearestCar->hold();
  if ((asked || why == TrafficHold::Player || why == TrafficHold::Junction) &&
      std::abs(nearestCar->speed()) < kStill) {
    run_.blockedByWaitingCar = true;
    run_.blockingCar = const_cast<TrafficCar*>(nearestCar);
    run_.blocker = nearestCar->object().position();
  }
  const float room = nearest - kNoseGap;
  return room > 0 ? std::sqrt(leader * leader + 2.0f * hardBraking * room) : leader;
}

}  // namespace cb
