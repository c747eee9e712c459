// What a traffic car sees ahead along its planned lanes: the speed it may go, and the leaders it
// brakes for (cars, stop lines, crossings, the player).

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/rigid_body.hpp"
#include "packages/lookahead/path_lookahead.hpp"
#include "packages/traffic/signal_group.hpp"
#include "packages/traffic/traffic_car.hpp"

namespace cb {

namespace {

// A leader that moves off faster than this frees the lane behind it soon enough to enter.
constexpr float kMovingAway = 3.0f;
// Look-ahead rays turn with the lane where it bends by more than this.
constexpr float kRayBendCosine = 0.9994f;  // 2 degrees
// The player is looked for with rays only within this far beyond the look-ahead.
constexpr float kPlayerNear = 25.0f;
// Junction claims are made this long before the car would have to start braking for them.
constexpr float kClaimLead = 2.0f;
// A player this near a crossing's connectors is taken to be in it.
constexpr float kJunctionMargin = 0.5f;

// The speed a car going `toward` at a point `d` metres ahead may have now, braking at `b`.
float approachSpeed(float toward, float d, float b) {
  return std::sqrt(toward * toward + 2 * b * std::max(d, 0.0f));
}

}  // namespace

void TrafficCar::gatherLimits(float horizon, std::vector<Limit>& limits, float& desired) {
  desired = desiredSpeed(horizon);
  const int leaderEntry = limitByCars(horizon, limits);
  limitByStops(horizon, leaderEntry, limits);
  limitByPlayer(horizon, limits);
  // A lane that leads nowhere: the car waits at its end.
  const TrafficLane& last = network_->lane(drive_.plan.back());
  if (!last.loop && last.next.empty()) {
    float end = -drive_.s - halfLength();
    for (int l : drive_.plan) end += laneLength(l);
    if (end < horizon) limits.push_back({{end, 0.0f, stopLineGap}, TrafficHold::LaneEnd});
  }
}

float TrafficCar::desiredSpeed(float horizon) const {
  const float b = std::max(model.comfortableBraking, 0.1f);
  const auto& plan = drive_.plan;
  const float s = drive_.s;
  float v0 = network_->lane(plan.front()).speedLimit * speedFactor;
  float start = 0;
  for (std::size_t k = 0; k < plan.size() && start - s <= horizon; ++k) {
    const TrafficLane& l = network_->lane(plan[k]);
    if (k > 0)
      v0 = std::min(v0, approachSpeed(l.speedLimit * speedFactor, start - s - halfLength(), b));
    for (int i = 0; i < l.cornerCount(); ++i) {
      const float d = start + l.distanceOf(i) - s;
      if (d < -halfLength()) continue;
      if (d > horizon) break;
      const float bend = l.bendSpeed(i);
      if (std::isfinite(bend)) v0 = std::min(v0, approachSpeed(bend, d, b));
    }
    // Where one lane meets the next a corner may hide, too (a loop's own closing is counted above).
    if (k + 1 < plan.size() && !(l.loop && plan[k + 1] == plan[k])) {
      const TrafficLane& n = network_->lane(plan[k + 1]);
      const glm::vec3 a = l.endDirection(), c = n.startDirection();
      const float angle = std::acos(std::clamp(glm::dot(a, c), -1.0f, 1.0f));
      const float bend = bendSpeedFor(angle, l.length(), n.length());
      if (std::isfinite(bend)) v0 = std::min(v0, approachSpeed(bend, start + l.length() - s, b));
    }
    start += l.length();
  }
  return v0;
}

int TrafficCar::limitByCars(float horizon, std::vector<Limit>& limits) const {
  const auto& plan = drive_.plan;
  const float s = drive_.s;
  float start = 0;
  for (std::size_t k = 0; k < plan.size() && start - s <= horizon + length; ++k) {
    const TrafficCar* leader = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (const TrafficCar* o : network_->carsOn(plan[k])) {
      if (o == this || (k == 0 && o->drive_.s <= s)) continue;
      const float d = start + o->drive_.s - s;
      if (d < best) {
        best = d;
        leader = o;
      }
    }
    if (leader) {
      limits.push_back({{best - halfLength() - leader->halfLength(), leader->drive_.v, minGap},
                        TrafficHold::Car});
      return static_cast<int>(k);
    }
    start += laneLength(plan[k]);
  }
  return -1;
}

float TrafficCar::roomOn(int exitLane, int connector) const {
  // Room beyond the crossing for this car and those already on the connector ahead of it.
  float free = std::numeric_limits<float>::infinity();
  if (network_->validLane(exitLane))
    for (const TrafficCar* o : network_->carsOn(exitLane))
      if (o->drive_.v < kMovingAway) free = std::min(free, o->drive_.s - o->halfLength());
  int ahead = 0;
  for (const TrafficCar* o : network_->carsOn(connector))
    if (o != this) ++ahead;
  return free - (length + minGap) * static_cast<float>(1 + ahead);
}

void TrafficCar::limitByStops(float horizon, int leaderEntry, std::vector<Limit>& limits) {
  const auto& plan = drive_.plan;
  const float s = drive_.s, front = drive_.s + halfLength(), v = drive_.v;
  const float b = std::max(model.comfortableBraking, 0.1f);
  std::vector<int>& keep = keep_;
  keep.clear();
  if (network_->lane(plan.front()).junction >= 0) keep.push_back(plan.front());
  // A car that came to a halt decides afresh at the line.
  if (v == 0) drive_.committedLane = drive_.committedStop = -1;
  bool commitSeen = false;
  // Walks the plan up to the first thing the car must stop for.
  auto scan = [&] {
    float start = 0;
    for (std::size_t k = 0; k < plan.size() && start - s <= horizon + length; ++k) {
      const int li = plan[k];
      const TrafficLane& l = network_->lane(li);
      for (std::size_t i = 0; i < l.stops.size(); ++i) {
        const LaneStop& stop = l.stops[i];
        const float g = start + stop.distance - front;
        if (g < -kContactMargin) continue;  // already over it
        if (g > horizon) return;
        SignalGroup* sig = network_->signal(stop.node);
        if (!sig) continue;
        if (!commitSeen && drive_.committedLane == li &&
            drive_.committedStop == static_cast<int>(i)) {
          commitSeen = true;
          continue;
        }
        if (sig->canPass(stop.approach, std::max(g, 0.0f), v, b)) {
          // Going through on yellow is a decision kept until the line is behind.
          if (sig->lamp(stop.approach) != Lamp::Green) {
            drive_.committedLane = li;
            drive_.committedStop = static_cast<int>(i);
            commitSeen = true;
          }
          continue;
        }
        limits.push_back({{g, 0.0f, stopLineGap}, TrafficHold::Signal});
        return;
      }
      if (k + 1 < plan.size()) {
        const int connector = plan[k + 1];
        if (network_->lane(connector).junction >= 0) {
          // Only the first car of a queue takes the crossing: one that took it from behind would
          // hold it against the car it waits for.
          if (leaderEntry >= 0 && leaderEntry <= static_cast<int>(k)) return;
          const bool held = std::find(drive_.claims.begin(), drive_.claims.end(), connector) !=
                            drive_.claims.end();
          const float g = start + l.length() - front;
          // A claim taken before the player nosed into the crossing is given up while the car can
          // still stop short of it: the player goes through first.
          if (held && playerInJunction(network_->lane(connector).junction) &&
              g > v * v / (2 * std::max(model.maxBraking, b))) {
            limits.push_back({{g, 0.0f, stopLineGap}, TrafficHold::Junction});
            return;
          }
          if (!held) {
            const float reach = v * v / (2 * b) + kClaimLead * v + 4.0f;
            if (g > reach) return;
            const int exitLane = k + 2 < plan.size() ? plan[k + 2] : -1;
            if (roomOn(exitLane, connector) < 0 ||
                playerInJunction(network_->lane(connector).junction) ||
                !network_->tryClaim(connector, *this)) {
              limits.push_back({{g, 0.0f, stopLineGap}, TrafficHold::Junction});
              return;
            }
            drive_.claims.push_back(connector);
          }
          keep.push_back(connector);
        }
      }
      start += l.length();
    }
  };
  scan();
  // Claims the car no longer means to use (it stops short of them now) go back at once.
  for (int c : drive_.claims)
    if (std::find(keep.begin(), keep.end(), c) == keep.end()) network_->release(c, *this);
  std::erase_if(drive_.claims,
                [&](int c) { return std::find(keep.begin(), keep.end(), c) == keep.end(); });
}

bool TrafficCar::playerInJunction(int node) {
  if (node < 0 || node >= network_->nodeCount()) return false;
  const TrafficNetwork::Box& box = network_->junctionBox(node);
  if (box.empty) return false;
  for (const Ref<SceneObject>& p : network_->players(engine(), time().physicsStepCount)) {
    SceneObject* o = p.get();
    if (!o) continue;
    // The player's body box: a bus nosing into the crossing holds it as a car on a connector does.
    glm::vec3 centre{0.0f}, half{1.0f, 1.0f, 2.5f};
    if (auto* body = o->get<BoxCollider>()) {
      centre = body->center;
      half = body->size * 0.5f;
    }
    for (float x : {-half.x, half.x})
      for (float z : {-half.z, 0.0f, half.z}) {
        const glm::vec3 w = o->transformPoint(centre + glm::vec3(x, 0, z));
        if (w.x > box.min.x - kJunctionMargin && w.x < box.max.x + kJunctionMargin &&
            w.z > box.min.y - kJunctionMargin && w.z < box.max.y + kJunctionMargin)
          return true;
      }
  }
  return false;
}

bool TrafficCar::isPlayer(const Collider& c) const {
  const std::string& tag = network_->playerTag;
  if (c.object().tag == tag) return true;
  const RigidBody* body = c.attachedRigidbody();
  return body && &body->object() != &object() && body->object().tag == tag;
}

void TrafficCar::limitByPlayer(float horizon, std::vector<Limit>& limits) {
  PhysicsSystem* physics = PhysicsSystem::of(engine());
  if (!physics) return;
  const glm::vec3 here = object().position();
  const float near = horizon + length + kPlayerNear;
  bool anyNear = false;
  for (const Ref<SceneObject>& p : network_->players(engine(), time().physicsStepCount))
    if (SceneObject* o = p.get()) {
      const glm::vec3 d = o->position() - here;
      if (glm::dot(d, d) < near * near) anyNear = true;
    }
  if (!anyNear) return;

  // The path ahead of the front bumper as a few straight pieces, turning where the lanes bend.
  const float from = drive_.s + halfLength() + kContactMargin, to = from + horizon;
  std::vector<glm::vec3> path{pathPoint(from)};
  float start = 0;
  for (int li : drive_.plan) {
    const TrafficLane& l = network_->lane(li);
    for (int i = 0; i < l.cornerCount(); ++i) {
      const float d = start + l.distanceOf(i);
      if (d > from && d < to) path.push_back(l.corner(i));
    }
    start += l.length();
  }
  path.push_back(pathPoint(to));
  std::vector<glm::vec3> pieces{path.front()};
  for (std::size_t i = 1; i + 1 < path.size(); ++i) {
    const glm::vec3 a = path[i] - pieces.back(), c = path[i + 1] - path[i];
    const float la = glm::length(a), lc = glm::length(c);
    if (la < 1e-3f) continue;
    if (lc > 1e-3f && glm::dot(a, c) / (la * lc) < kRayBendCosine) pieces.push_back(path[i]);
  }
  pieces.push_back(path.back());

  const float side = std::max(0.0f, width * 0.5f - 0.15f);
  PathRays rays;
  rays.offsets = {0.0f, side, -side};  // the middle, then the right side, then the left
  rays.lift = glm::vec3(0, 1, 0) * rayHeight;
  rays.mask = static_cast<LayerMask>(obstacleLayers);
  // Only the player's colliders count, so rays that pass wide of them all are not cast.
  std::vector<ColliderBounds> playerBoxes;
  for (const Ref<SceneObject>& p : network_->players(engine(), time().physicsStepCount))
    if (SceneObject* o = p.get())
      for (const Collider* c : o->getAllInChildren<Collider>())
        if (auto box = physics->castBounds(*c)) playerBoxes.push_back(*box);
  rays.countsWithin = playerBoxes;
  rays.onlyWithin = true;
  const auto found = castAlongPath(
      *physics, pieces, rays, [this](const RaycastHit& hit) { return isPlayer(*hit.collider); });
  if (!found) return;
  const RigidBody* body = found->hit.rigidbody();
  const float speed = body ? std::max(0.0f, glm::dot(body->velocity(), found->direction)) : 0.0f;
  limits.push_back({{found->along, speed, playerGap}, TrafficHold::Player});
}

}  // namespace cb
