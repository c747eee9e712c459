/*
 * Drives one car over the lane network, a physics step at a time. The car's place is a distance
 * along the first lane of a plan, a queue of lanes that is extended at the back and dropped at the
 * front as it drives. A step gathers what limits the car, turns the strongest limit into an
 * acceleration, moves the distance on and writes the resulting pose to the object. Alongside this
 * the car keeps itself listed on its lane and holds claims on connectors, both of which go back to
 * the network when the car is disabled, moved or given another network. Nothing moves until a
 * network is set and placeOn has succeeded.
 */
#include "packages/traffic/traffic_car.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/render/mesh_renderer.hpp"

namespace cb {

namespace {

// Lanes planned ahead at most; enough for the look-ahead even over very short lanes.
constexpr std::size_t kLongestPlan = 24;
// Slower than this while braking counts as standing.
constexpr float kStandstill = 0.05f;
// A standing car this much beyond its standstill gap stays put.
constexpr float kCreep = 0.6f;
// Pressure (see leaderPressure) above which a limit counts as holding the car back.
constexpr float kHoldingPressure = 0.2f;

}  // namespace

const char* holdName(TrafficHold hold) {
  switch (hold) {
    case TrafficHold::Free:
      return "Free";
    case TrafficHold::Car:
      return "Car";
    case TrafficHold::Signal:
      return "Signal";
    case TrafficHold::Junction:
      return "Junction";
    case TrafficHold::Player:
      return "Player";
    case TrafficHold::LaneEnd:
      return "LaneEnd";
  }
  return "?";
}

// The old network must get its listing and claims back before the pointer changes. Lane indices
// mean nothing in another network, so the plan is dropped and the car stands still until it is
// placed again.
void TrafficCar::setNetwork(TrafficNetworkPtr network) {
  if (network == network_) return;
  unlist();
  releaseClaims(false);
  network_ = std::move(network);
  drive_.placed = false;
  drive_.plan.clear();
}

// Starts afresh on a lane, forgetting holds, commitments and any sideways slide. A lane that
// cannot be used leaves the car exactly as it was, with one warning per car.
void TrafficCar::placeOn(int laneIndex, float distanceAlong, float startSpeed) {
  if (!network_ || !network_->finalised() || !network_->validLane(laneIndex) ||
      network_->lane(laneIndex).length() <= 0) {
    if (!warnedNetwork_) {
      warnedNetwork_ = true;
      logWarning("TrafficCar on " + object().path() + ": no finalised network with lane " +
                 std::to_string(laneIndex));
    }
    return;
  }
  unlist();
  releaseClaims(false);
  const TrafficLane& l = network_->lane(laneIndex);
  if (l.loop) {
    // On a loop the distance wraps, so -30 on a 100 m loop becomes 70; on an open lane it is
    // clamped to the ends below.
    distanceAlong = std::fmod(distanceAlong, l.length());
    if (distanceAlong < 0) distanceAlong += l.length();
  }
  drive_.plan = {laneIndex};
  drive_.previous = -1;
  drive_.s = std::clamp(distanceAlong, 0.0f, l.length());
  drive_.v = std::max(startSpeed, 0.0f);
  drive_.a = 0;
  drive_.committedLane = drive_.committedStop = -1;
  drive_.hold = TrafficHold::Free;
  drive_.heldByPlayer = 0;
  drive_.backedOff = 0;
  drive_.makeWay = drive_.madeWay = 0;
  drive_.slide = glm::vec3(0.0f);
  drive_.placed = true;
  auto inRoute = std::find(route.begin(), route.end(), laneIndex);
  // A lane that occurs twice in the route is taken at its first place; -1 means the car starts off
  // its route.
  drive_.routeIndex = inRoute == route.end() ? -1 : static_cast<int>(inRoute - route.begin());
  // A disabled car is not listed now; onEnable does it from the front of the plan.
  if (isActiveAndEnabled()) list(laneIndex);
  applyPose(true);
}

void TrafficCar::setHeadlights(bool on) {
  if (SceneObject* h = headlights.get()) h->setActive(on);
}

// Reads the object's own switch, the one setHeadlights sets; without a headlights object the
// answer is false.
bool TrafficCar::headlightsOn() const {
  SceneObject* h = headlights.get();
  return h && h->activeSelf();
}

void TrafficCar::setColor(const glm::vec4& color) {
  if (MeshRenderer* r = paint.get()) r->color = color;
  if (MeshRenderer* r = farPaint.get()) r->color = color;
}

void TrafficCar::onEnable() {
  if (drive_.placed && !drive_.plan.empty()) list(drive_.plan.front());
}

void TrafficCar::onDisable() {
  unlist();
  releaseClaims(false);
}

void TrafficCar::fixedUpdate() {
  if (!drive_.placed) return;
  if (!network_) {
    if (!warnedNetwork_) {
      warnedNetwork_ = true;
      logWarning("TrafficCar on " + object().path() + " has no network to drive on");
    }
    return;
  }
  const float dt = static_cast<float>(time().deltaTime);
  if (dt > 0) step(dt);
}


// Chooses the lane to follow `from`, or -1 at a dead end. A route is followed as a ring while its
// next lane is really reachable; otherwise the choice is random by weight.
int TrafficCar::pickNext(int from) {
  const TrafficLane& l = network_->lane(from);
  auto leadsTo = [&](int to) {
    return std::find(l.next.begin(), l.next.end(), to) != l.next.end() ||
           (l.next.empty() && l.loop && to == from);
  };
  if (!route.empty()) {
    const int n = static_cast<int>(route.size());
    // The index belongs to the last lane planned, not the lane being driven, because it moves on
    // here at planning time.
    const int at = drive_.routeIndex;
    if (at >= 0 && at < n && route[static_cast<std::size_t>(at)] == from) {
      const int cand = route[static_cast<std::size_t>((at + 1) % n)];
      if (network_->validLane(cand) && leadsTo(cand)) {
        drive_.routeIndex = (at + 1) % n;
        return cand;
      }
    }
    if (!warnedRoute_) {
      warnedRoute_ = true;
      logWarning("TrafficCar on " + object().path() + ": its route does not go on from lane " +
                 std::to_string(from) + "; it picks its own way");
    }
  }
  int pick = -1;
  if (l.next.empty()) {
    pick = l.loop ? from : -1;
  } else {
    float total = 0;
    for (std::size_t i = 0; i < l.next.size(); ++i) total += std::max(l.nextWeights[i], 0.0f);
    if (total <= 0) {
      pick =
          l.next[static_cast<std::size_t>(Random::get().range(0, static_cast<int>(l.next.size())))];
    } else {
      // Draws a point along the weights laid end to end: with weights 1 and 3, a draw of 2.5
      // leaves 1.5 after the first and goes below zero at the second, which is picked. The last
      // lane stands in if rounding leaves a remainder, and lanes of zero weight are passed over.
      float r = Random::get().range(0.0f, total);
      pick = l.next.back();
      for (std::size_t i = 0; i < l.next.size(); ++i) {
        r -= std::max(l.nextWeights[i], 0.0f);
        if (r <= 0 && l.nextWeights[i] > 0) {
          pick = l.next[i];
          break;
        }
      }
    }
  }
  // A random pick may land on the route again, and from there the route is followed once more.
  if (!route.empty()) {
    auto it = std::find(route.begin(), route.end(), pick);
    drive_.routeIndex = it == route.end() ? -1 : static_cast<int>(it - route.begin());
  }
  return pick;
}

void TrafficCar::extendPlan(float ahead) {
  // Starting from minus the distance driven makes the total the metres planned ahead of the car:
  // 40 m into a single 100 m lane gives 60.
  float total = -drive_.s;
  for (int l : drive_.plan) total += laneLength(l);
  while (total < ahead && drive_.plan.size() < kLongestPlan) {
    const int n = pickNext(drive_.plan.back());
    if (n < 0) break;
    drive_.plan.push_back(n);
    total += laneLength(n);
  }
}

void TrafficCar::step(float dt) {
  const float v = drive_.v;
  const float brake = std::max(model.comfortableBraking, 0.1f);
  // Looks far enough to brake comfortably to a stop, plus the headway and 15 m to spare. At 10 m/s
  // with braking 2 and headway 1.5 that is 25 + 15 + 15 = 55 m; a standing car still looks 30 m
  // ahead.
  const float horizon = std::max(30.0f, v * v / (2 * brake) + v * model.timeHeadway + 15.0f);
  extendPlan(horizon + length * 1.5f);

  std::vector<Limit>& limits = limits_;
  limits.clear();
  float desired = 0;
  gatherLimits(horizon, limits, desired);
  // Having made way for a player, it stops that much further back until it leaves the lane:
  // creeping back up to the line would take it into the player it backed away from.
  if (drive_.madeWay > 0)
    for (Limit& lim : limits)
      if (lim.why == TrafficHold::Signal || lim.why == TrafficHold::Junction ||
          lim.why == TrafficHold::LaneEnd)
        lim.leader.gap -= drive_.madeWay;

  // Limits are not added up: the one with the highest pressure sets the acceleration. The smallest
  // gap is kept apart, since the nearest limit need not be the strongest.
  float pressure = 0, closest = std::numeric_limits<float>::infinity();
  TrafficHold why = TrafficHold::Free;
  const Limit* strongest = nullptr;
  for (const Limit& lim : limits) {
    const float p = leaderPressure(model, v, lim.leader);
    if (p > pressure) {
      pressure = p;
      why = lim.why;
      strongest = &lim;
    }
    closest = std::min(closest, lim.leader.gap);
  }
  float a = followingAcceleration(model, v, desired, pressure);
  // Standing close behind something that stands too, it waits rather than inching up.
  if (v == 0 && a > 0 && strongest && strongest->leader.speed < kStandstill &&
      strongest->leader.gap < strongest->leader.minGap + kCreep)
    a = 0;
  float vNew = slideStep(dt, std::max(0.0f, v + a * dt));
  // Braking to a crawl ends standing, not creeping up on the leader for ever.
  if (a < 0 && vNew < kStandstill) vNew = 0;
  // Asked to make way, it goes no further.
  if (drive_.makeWay > 0) vNew = 0;
  // Distance uses the mean of the old and new speeds: from 10 to 9 m/s over 0.02 s is 0.19 m.
  float ds = 0.5f * (v + vNew) * dt;
  // Whatever the model says, the car stops short of what it brakes for.
  const float room = std::max(0.0f, closest - kContactMargin);
  // Speed is cut along with the distance, or the next step would start from a speed the car never
  // drove. Dividing is possible because fixedUpdate only steps with a positive dt.
  if (ds > room) {
    ds = room;
    vNew = std::min(vNew, room / dt);
  }
  // Taken from the speed actually reached, so it includes the clamps above and not just the
  // model's wish.
  drive_.a = (vNew - v) / dt;
  drive_.v = vNew;
  drive_.hold = pressure >= kHoldingPressure ? why : TrafficHold::Free;
  // A Player hold needs pressure of at least kHoldingPressure, which implies that `strongest` was
  // set, so it can be read here without a null check.
  const float gapToStandingPlayer =
      drive_.hold == TrafficHold::Player && vNew == 0 && strongest->leader.speed < kStandstill
          ? strongest->leader.gap
          : std::numeric_limits<float>::infinity();
  advance(ds);
  if (overtakesPlayer) goRoundPlayer(dt);
  else drive_.s -= backOffStep(dt, gapToStandingPlayer);
  drive_.s -= makeWayStep(dt, vNew == 0);
  applyPose(false);
}

// Moves on and passes any surplus to the next lane: 52 m on a 50 m lane becomes 2 m on the one
// after. It loops because one step may cross several short lanes, and it keeps the last lane so
// the plan never runs empty.
void TrafficCar::advance(float ds) {
  drive_.s += ds;
  while (drive_.plan.size() > 1 && drive_.s >= laneLength(drive_.plan.front())) {
    const int left = drive_.plan.front();
    drive_.s -= laneLength(left);
    drive_.madeWay = 0;
    if (drive_.committedLane == left) drive_.committedLane = drive_.committedStop = -1;
    // The connector is given up as soon as the car's reference point leaves it, and struck from
    // the claims so that it is not released a second time.
    if (network_->lane(left).junction >= 0) {
      network_->release(left, *this);
      std::erase(drive_.claims, left);
    }
    drive_.plan.erase(drive_.plan.begin());
    drive_.previous = left;
    list(drive_.plan.front());
  }
  const int cur = drive_.plan.front();
  const TrafficLane& l = network_->lane(cur);
  // Only the last planned lane can still be overrun here. A loop wraps round; any other lane ends
  // the drive, with the car standing at its end.
  if (drive_.s > l.length()) {
    if (l.loop) {
      drive_.s = std::fmod(drive_.s, l.length());
    } else {
      drive_.s = l.length();
      drive_.v = 0;
    }
  }
}

// Moves the car's listing to this lane. Calling it again for the same lane changes nothing, so the
// car is entered once and left once.
void TrafficCar::list(int laneIndex) {
  if (!network_) return;
  if (drive_.listedOn != laneIndex) {
    if (drive_.listedOn >= 0) network_->leave(drive_.listedOn, *this);
    network_->enter(laneIndex, *this);
    drive_.listedOn = laneIndex;
  }
  // A car that finds itself inside a crossing (placed there, or carried in) holds its connector.
  if (network_->lane(laneIndex).junction >= 0 &&
      std::find(drive_.claims.begin(), drive_.claims.end(), laneIndex) == drive_.claims.end()) {
    network_->forceClaim(laneIndex, *this);
    drive_.claims.push_back(laneIndex);
  }
}

void TrafficCar::unlist() {
  if (network_ && drive_.listedOn >= 0) network_->leave(drive_.listedOn, *this);
  drive_.listedOn = -1;
}

// Gives back the claims and forgets them, apart from the current lane's when `keepCurrent` is set.
// Both passes use the same test, so the list matches what is still held.
void TrafficCar::releaseClaims(bool keepCurrent) {
  const int cur = lane();
  for (int c : drive_.claims)
    if (network_ && !(keepCurrent && c == cur)) network_->release(c, *this);
  std::erase_if(drive_.claims, [&](int c) { return !(keepCurrent && c == cur); });
}

// Turns a distance from the start of the plan's first lane into a point. Negative distances reach
// back into the lane just left, so -2 with a 40 m lane behind is its 38 m point; this goes one
// lane back at most.
glm::vec3 TrafficCar::pathPoint(float x) const {
  const auto& plan = drive_.plan;
  if (x < 0 && network_->validLane(drive_.previous)) {
    const TrafficLane& p = network_->lane(drive_.previous);
    return p.pointAt(p.length() + x);
  }
  float start = 0;
  for (std::size_t k = 0; k < plan.size(); ++k) {
    const float len = laneLength(plan[k]);
    if (x <= start + len || k + 1 == plan.size()) return network_->lane(plan[k]).pointAt(x - start);
    start += len;
  }
  return object().position();
}

// Places the object on the path and turns it along the line between points ahead of and behind it,
// so the body swings gradually through bends and over lane joints. A 4.5 m car samples 1.35 m each
// way. The slide shifts the position but not the heading.
void TrafficCar::applyPose(bool teleport) {
  if (!network_ || drive_.plan.empty()) return;
  const float s = drive_.s;
  const float half = std::max(0.25f, 0.3f * length);  // half the wheelbase
  const glm::vec3 p = pathPoint(s) + drive_.slide;
  glm::vec3 dir = pathPoint(s + half) - pathPoint(s - half);
  if (glm::length(dir) < 1e-4f) dir = network_->lane(drive_.plan.front()).directionAt(s);
  dir = glm::normalize(dir);
  const float yaw = glm::degrees(std::atan2(dir.x, dir.z));
  // Climbing gives a negative pitch. The clamp matters because rounding can push a normalised
  // component just past 1, where asin returns NaN.
  const float pitch = -glm::degrees(std::asin(std::clamp(dir.y, -1.0f, 1.0f)));
  const glm::quat q = eulerToQuat({pitch, yaw, 0.0f});
  SceneObject& o = object();
  // A car that has not moved skips the write, but only while the object's pose version is the one
  // recorded below; a pose changed by something else is put right again.
  if (!teleport && posedObject_ == &o && posedVersion_ == o.poseVersion() && p == posedPosition_ &&
      q == posedRotation_)
    return;
  RigidBody* body = o.get<RigidBody>();
  if (teleport && body && body->isActiveAndEnabled()) {
    o.setPositionAndRotation(p, q);
    body->setPosition(p);
  } else {
    o.setPositionAndRotation(p, q);
  }
  posedObject_ = &o;
  // Read after the write, so the car's own change is not taken for someone else's on the next
  // step.
  posedVersion_ = o.poseVersion();
  posedPosition_ = p;
  posedRotation_ = q;
}

void TrafficCar::describe(Fields& f) {
  f.field("speedFactor", speedFactor);
  f.field("maxAcceleration", model.maxAcceleration);
  f.field("comfortableBraking", model.comfortableBraking);
  f.field("maxBraking", model.maxBraking);
  f.field("timeHeadway", model.timeHeadway);
  f.field("minGap", minGap);
  f.field("stopLineGap", stopLineGap);
  f.field("playerGap", playerGap);
  f.field("length", length);
  f.field("width", width);
  f.field("rayHeight", rayHeight);
  f.field("obstacleLayers", obstacleLayers);
  f.field("overtakesPlayer", overtakesPlayer);
  f.field("route", route);
  f.field("zone", zone);
  f.field("headlights", headlights);
  f.field("paint", paint);
  f.field("farPaint", farPaint);
  // Read-outs for the driver: what holds the car back now (writes are dropped).
  std::string heldBy = holdName(drive_.hold);
  f.field("hold", heldBy);
  int onLane = lane();
  // Copies are handed over, so the driving state itself cannot be changed through these fields.
  // The room behind is only worked out for a placed car with a network, and otherwise reads 0.
  float along = drive_.s, roadSpeed = drive_.v, waited = drive_.heldByPlayer,
        backed = drive_.backedOff, behind = placed() && network_ ? roomBehind() : 0.0f;
  f.field("lane", onLane);
  f.field("distance", along);
  f.field("speed", roadSpeed);
  f.field("heldByPlayer", waited);
  f.field("backedOff", backed);
  f.field("roomBehind", behind);
}

}  // namespace cb
