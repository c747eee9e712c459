// Going round the player: a car that has stood behind the player for a while moves over to the
// lane beside its own, running the same way, when that lane has room, sliding across at a
// walking pace before it drives on. Without such a lane it waits where it is.

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_system.hpp"
#include "packages/traffic/traffic_car.hpp"

namespace cb {

namespace {

// Standing this long behind the player before moving over.
constexpr float kPatience = 2.0f;
// Sideways speed of the move, and the most the car drives forward while still half across.
constexpr float kSlideSpeed = 1.5f;
constexpr float kSlideCrawl = 1.0f;
// Lanes beside one another: parallel, their centre lines this far apart.
constexpr float kBesideMin = 2.5f, kBesideMax = 4.5f;
// Room wanted on the other lane behind and ahead of the car.
constexpr float kRoomBehind = 14.0f, kRoomAhead = 10.0f;

}  // namespace

int TrafficCar::laneBeside(float& distanceThere) const {
  const int cur = lane();
  if (cur < 0) return -1;
  const TrafficLane& a = network_->lane(cur);
  if (a.junction >= 0 || a.loop || a.points.size() < 2) return -1;
  const glm::vec3 here = a.pointAt(drive_.s);
  const glm::vec3 dir = a.directionAt(drive_.s);
  for (int j = 0; j < network_->laneCount(); ++j) {
    if (j == cur) continue;
    const TrafficLane& b = network_->lane(j);
    if (b.junction >= 0 || b.loop || b.points.size() < 2) continue;
    const glm::vec3 from = b.points.front(), to = b.points.back();
    const glm::vec3 along = glm::normalize(to - from);
    if (glm::dot(along, dir) < 0.99f) continue;
    const float t = glm::dot(here - from, along);
    if (t < 0 || t > b.length()) continue;
    const float across = glm::length(here - (from + along * t));
    if (across < kBesideMin || across > kBesideMax) continue;
    // Room on it: no car near where this one would come in.
    bool room = true;
    for (const TrafficCar* other : network_->carsOn(j)) {
      const float d = other->distance() - t;
      if (d > -kRoomBehind && d < kRoomAhead + length) room = false;
    }
    if (!room || t + length + kRoomAhead > b.length()) continue;
    if (playerBeside(b, t)) continue;
    distanceThere = t;
    return j;
  }
  return -1;
}

// Whether any part of a player stands on `lane` from behind the car to well ahead of it, or
// between the two lanes where the car would slide across.
bool TrafficCar::playerBeside(const TrafficLane& lane, float at) const {
  PhysicsSystem* physics = PhysicsSystem::of(engine());
  if (!physics) return false;
  const glm::vec3 dir = lane.directionAt(at), there = lane.pointAt(at), here = object().position();
  const glm::quat turn = glm::angleAxis(std::atan2(dir.x, dir.z), glm::vec3(0, 1, 0));
  // A box along the lanes from `back` behind the car's centre to `ahead` in front, centred on
  // `centre` and `across` wide.
  auto taken = [&](const glm::vec3& centre, float across, float back, float ahead) {
    const glm::vec3 mid = centre + dir * ((ahead - back) * 0.5f) + glm::vec3(0, 1.0f, 0);
    for (Collider* c : physics->overlapBox(mid, {across * 0.5f, 1.0f, (ahead + back) * 0.5f}, turn))
      if (!c->isTrigger && isPlayer(*c)) return true;
    return false;
  };
  const float back = halfLength() + 1.0f;
  // The lane it comes into, well ahead; and the strip it slides over, as far as it creeps
  // meanwhile.
  return taken(there, width + 0.6f, back, halfLength() + kRoomAhead) ||
         taken((there + here) * 0.5f, glm::length(there - here) + width + 0.6f, back,
               halfLength() + 1.0f);
}

void TrafficCar::goRoundPlayer(float dt) {
  if (drive_.hold == TrafficHold::Player && drive_.v < 0.05f) drive_.heldByPlayer += dt;
  else drive_.heldByPlayer = 0;
  if (drive_.heldByPlayer < kPatience || glm::length(drive_.slide) > 0.01f) return;
  float there = 0;
  const int beside = laneBeside(there);
  if (beside < 0) return;
  const glm::vec3 was = object().position();
  placeOn(beside, there);
  drive_.slide = was - network_->lane(beside).pointAt(there);
  applyPose(true);  // back where it was at once, so the body never jumps across and back
}

float TrafficCar::slideStep(float dt, float speed) {
  const float left = glm::length(drive_.slide);
  if (left <= 0) return speed;
  const float moved = std::min(left, kSlideSpeed * dt);
  drive_.slide *= (left - moved) / left;
  return left > 0.5f * kBesideMin ? std::min(speed, kSlideCrawl) : speed;
}

}  // namespace cb
