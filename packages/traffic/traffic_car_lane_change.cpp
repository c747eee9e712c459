// Going round the player: a car that has stood behind the player for a while moves over to the
// lane beside its own, running the same way, when that lane has room, sliding across at a
// walking pace before it drives on. Without such a lane it waits where it is.

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.hpp"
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
    distanceThere = t;
    return j;
  }
  return -1;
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
  applyPose(false);
}

float TrafficCar::slideStep(float dt, float speed) {
  const float left = glm::length(drive_.slide);
  if (left <= 0) return speed;
  const float moved = std::min(left, kSlideSpeed * dt);
  drive_.slide *= (left - moved) / left;
  return left > 0.5f * kBesideMin ? std::min(speed, kSlideCrawl) : speed;
}

}  // namespace cb
