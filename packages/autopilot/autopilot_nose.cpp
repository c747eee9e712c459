// The nose check: a long vehicle turning off its lane swings its front out past where its path
// runs, so the look-ahead rays along the path can miss a car standing right in front of the
// bumper. Every traffic car's footprint is tested against a short box straight ahead of the
// front bumper, as wide as the body; the vehicle stops short of one in it rather than creep
// into it. A car standing there because this vehicle blocks it, or the crossing the vehicle is
// in, counts as a standoff, which backs the vehicle off so that the car can go first.

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/scene_object.hpp"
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
  const glm::vec3 bumper = self.position() + fwd * halfLength;
  const float hardBraking = comfortableBraking * 1.5f;
  const float reach = speed * speed / (2.0f * hardBraking) + kNoseGap + kNoseMargin;
  const float side = halfWidth + kNoseSide;
  float nearest = INFINITY;
  const TrafficCar* nearestCar = nullptr;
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
        const glm::vec3 p = c + cf * m.x + cr * m.y - bumper;
        const float a = glm::dot(p, fwd), s = glm::dot(p, right);
        if (a > -halfLength * 0.5f && a < reach && std::abs(s) < side) along = std::min(along, a);
      }
      if (along < nearest) {
        nearest = along;
        nearestCar = car;
      }
    }
  }
  if (!nearestCar) return INFINITY;
  const float leader =
      std::max(0.0f, nearestCar->speed() * glm::dot(nearestCar->object().forward(), fwd));
  // Standing there for this vehicle, or for the crossing this vehicle is in.
  const TrafficHold why = nearestCar->hold();
  if ((why == TrafficHold::Player || why == TrafficHold::Junction) &&
      std::abs(nearestCar->speed()) < kStill) {
    run_.blockedByWaitingCar = true;
    run_.blockingCar = const_cast<TrafficCar*>(nearestCar);
    run_.blocker = nearestCar->object().position();
  }
  const float room = nearest - kNoseGap;
  return room > 0 ? std::sqrt(leader * leader + 2.0f * hardBraking * room) : leader;
}

}  // namespace cb
