// Making way for the player: a car that has stood for a while with a standing player closer than
// it would ever stop behind one (a long vehicle that swung its nose up to the car on a wide turn,
// and now waits for the car to go) backs off slowly along its own lane, to its usual gap or as far
// as the car behind leaves room, so neither waits for the other for ever. A car asked to make way
// with no room behind asks the car behind it in turn.

#include <algorithm>

#include "engine/core/scene_object.hpp"
#include "packages/traffic/traffic_car.hpp"

namespace cb {

namespace {

// Facing a standing player this long, this much inside its gap, before backing off.
constexpr float kPatience = 5.0f;
constexpr float kInside = 1.0f;
// How fast and how far it backs, and what it keeps from the car behind.
constexpr float kBackSpeed = 1.0f;
constexpr float kBackMost = 10.0f;
constexpr float kBehindGap = 1.0f;

}  // namespace

float TrafficCar::roomBehind(TrafficCar** nearest) const {
  const int here = drive_.plan.front();
  const float rear = drive_.s - halfLength();
  // Its body stays on its own lane: on a crossing's connector, within the claim it holds.
  float room = rear;
  auto consider = [&](TrafficCar* o, float gap) {
    if (gap >= room) return;
    room = gap;
    if (nearest) *nearest = o;
  };
  if (nearest) *nearest = nullptr;
  for (TrafficCar* o : network_->carsOn(here))
    if (o != this && o->drive_.s < drive_.s)
      consider(o, rear - (o->drive_.s + o->halfLength()) - kBehindGap);
  if (network_->lane(here).junction < 0 && network_->validLane(drive_.previous)) {
    const float back = laneLength(drive_.previous);
    for (TrafficCar* o : network_->carsOn(drive_.previous))
      if (o != this) consider(o, rear - (o->drive_.s + o->halfLength() - back) - kBehindGap);
  }
  return std::max(0.0f, room);
}

float TrafficCar::backOffStep(float dt, float gapToStandingPlayer) {
  // Once backing, it goes on to a little beyond its usual gap.
  const float until = drive_.backedOff > 0 ? playerGap + kInside : playerGap - kInside;
  if (gapToStandingPlayer >= until) {
    drive_.heldByPlayer = 0;
    drive_.backedOff = 0;
    return 0;
  }
  drive_.heldByPlayer += dt;
  if (drive_.heldByPlayer < kPatience || drive_.backedOff >= kBackMost) return 0;
  const float back = std::min({kBackSpeed * dt, kBackMost - drive_.backedOff, roomBehind()});
  drive_.backedOff += back;
  return back;
}

void TrafficCar::makeWay(float seconds) {
  drive_.makeWay = std::max(drive_.makeWay, seconds);
}

float TrafficCar::makeWayStep(float dt, bool standing) {
  if (drive_.makeWay <= 0) return 0;
  drive_.makeWay -= dt;
  if (!standing || drive_.madeWay >= kBackMost) return 0;
  TrafficCar* behind = nullptr;
  const float room = roomBehind(&behind);
  // Hemmed in by a car behind, it passes the request on: the queue backs off together.
  if (behind && room < kBackSpeed * dt && behind != this) behind->makeWay(drive_.makeWay);
  const float back = std::min({kBackSpeed * dt, kBackMost - drive_.madeWay, room});
  drive_.madeWay += back;
  return back;
}

}  // namespace cb
