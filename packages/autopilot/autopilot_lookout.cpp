// What the autopilot watches ahead: stop lines whose lights say stop, and anything standing on
// the path in front of the bumper. Each gives the most speed the vehicle may have now to stop
// short of it braking gently.

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/rigid_body.hpp"
#include "packages/autopilot/autopilot.hpp"
#include "packages/lookahead/path_lookahead.hpp"
#include "packages/traffic/grid_lanes.hpp"
#include "packages/traffic/signal_group.hpp"
#include "packages/traffic/traffic_car.hpp"
#include "packages/traffic/traffic_light.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace cb {

namespace {

// The list of lights is looked up afresh this often (seconds of physics).
constexpr float kLightsRefresh = 1.0f;
// A light faces the vehicle when its traffic runs within about 45 degrees of the heading, and
// the path crosses its stop line within about 45 degrees of square.
constexpr float kFacingCosine = 0.7f;
// The stop-line zone fines a bus leaving it on red while heading within 60 degrees of its lane.
constexpr float kAstrideCosine = 0.5f;
constexpr float kZoneDepth = 6.5f;  // metres behind a stop line where leaving on red is fined
// Spacing of the look-ahead rays' pieces along a bending path.
constexpr float kRayPiece = 6.0f;
// Hits on surfaces facing up this much are the road rising, not something on it.
constexpr float kGroundNormal = 0.7f;
// Side rays run this far inside the body's sides.
constexpr float kRayInset = 0.2f;

float stoppingSpeed(float leaderSpeed, float room, float braking) {
  if (room <= 0) return 0.0f;
  return std::sqrt(leaderSpeed * leaderSpeed + 2.0f * braking * room);
}

SignalGroup* groupOf(const TrafficLight& light) {
  for (SceneObject* o = &light.object(); o; o = o->parent())
    if (SignalGroup* g = o->get<SignalGroup>()) return g;
  return nullptr;
}

}  // namespace

void Autopilot::refreshLights(float dt) {
  run_.lightsAge += dt;
  if (run_.lightsAge < kLightsRefresh) return;
  run_.lightsAge = 0;
  refreshNetwork();
  run_.lights.clear();
  for (TrafficLight* l : engine().findObjectsOfType<TrafficLight>()) run_.lights.emplace_back(l);
}

float Autopilot::lightLimit(const VehicleController& v, float speed, float horizon) {
  const DrivePath& path = run_.path;
  const glm::vec3 pos = v.object().position();
  glm::vec3 fwd = v.object().forward();
  fwd.y = 0;
  if (glm::length(fwd) < 1e-3f || path.empty()) return INFINITY;
  fwd = glm::normalize(fwd);
  const float hardBraking = comfortableBraking * 1.5f;
  const float reach = run_.progress + halfLength + horizon;
  float best = INFINITY;
  bool commitAhead = false;
  for (const Ref<TrafficLight>& ref : run_.lights) {
    TrafficLight* light = ref.get();
    if (!light || !light->object().activeInHierarchy()) continue;
    const glm::vec3 d = travelFrom(light->approach);
    if (glm::dot(fwd, d) < kFacingCosine) continue;
    const glm::vec3 lp = light->object().position();
    if (glm::length(glm::vec2(lp.x - pos.x, lp.z - pos.z)) >
        horizon + halfLength + lightReach + 10.0f)
      continue;
    const glm::vec3 line = lp + d * lightBeyond;
    // Where the path ahead first crosses the stop line going its way, beside the light.
    float crossing = -1;
    const auto& pts = path.points();
    glm::vec3 a = path.pointAt(run_.progress);
    float sa = run_.progress;
    for (std::size_t i = path.pieceAt(run_.progress) + 1; i < pts.size() && sa < reach; ++i) {
      const glm::vec3 b = pts[i];
      const float da = glm::dot(a - line, d), db = glm::dot(b - line, d);
      const glm::vec3 ab = b - a;
      const float len = glm::length(glm::vec2(ab.x, ab.z));
      if (da < 0 && db >= 0 && len > 1e-4f && glm::dot(ab, d) > kFacingCosine * len) {
        const float t = -da / (db - da);
        const glm::vec3 c = a + ab * t;
        const float side = glm::dot(c - lp, rightOf(d));
        if (side > -lightReach && side < 1.0f) {
          crossing = sa + len * t;
          break;
        }
      }
      sa += len;
      a = b;
    }
    if (crossing < 0) continue;
    const float gap = crossing - run_.progress - halfLength;
    // On red a bus whose nose has crept over the line stays there until green: the zone fines
    // whatever leaves it on red. Only one that went in on yellow, or is over the line with its
    // middle, is through already.
    const bool committed = run_.yellowCommit == light;
    commitAhead = commitAhead || committed;
    if (gap > horizon || (gap < -1.0f && (committed || light->shown() != Lamp::Red))) continue;
    if (goesOnAtLight(*light, groupOf(*light), std::max(gap, 0.0f), speed, hardBraking, crossing)) {
      commitAhead = commitAhead || run_.yellowCommit == light;
      continue;
    }
    best = std::min(best, stoppingSpeed(0.0f, gap - stopLineGap, comfortableBraking));
  }
  if (!commitAhead) run_.yellowCommit.reset();
  return best;
}

bool Autopilot::astrideStopLineOnRed(const VehicleController& v) const {
  const glm::vec3 pos = v.object().position();
  glm::vec3 fwd = v.object().forward();
  fwd.y = 0;
  if (glm::length(fwd) < 1e-3f) return false;
  fwd = glm::normalize(fwd);
  for (const Ref<TrafficLight>& ref : run_.lights) {
    const TrafficLight* light = ref.get();
    if (!light || !light->object().activeInHierarchy() || light->shown() == Lamp::Green) continue;
    const glm::vec3 d = travelFrom(light->approach);
    if (glm::dot(fwd, d) < kAstrideCosine) continue;
    const glm::vec3 lp = light->object().position();
    const float along = glm::dot(pos - (lp + d * lightBeyond), d);
    const float side = glm::dot(pos - lp, rightOf(d));
    if (std::abs(along) < halfLength + 1.0f && side > -lightReach && side < 1.0f) return true;
    // Turning at the crossing, the middle of the body may be well clear of the lane while the
    // tail still lies in the zone behind the line.
    const glm::vec3 tail = pos - fwd * halfLength;
    const float tailAlong =
        glm::dot(tail - (lp + d * lightBeyond), d) - halfWidth * std::abs(glm::dot(rightOf(fwd), d));
    const float tailSide = glm::dot(tail - lp, rightOf(d));
    if (along > 0 && tailAlong < 1.0f && tailAlong > -kZoneDepth && tailSide > -lightReach &&
        tailSide < 1.0f)
      return true;
  }
  return false;
}

float Autopilot::obstacleLimit(const VehicleController& v, float horizon) {
  PhysicsSystem* physics = PhysicsSystem::of(engine());
  const DrivePath& path = run_.path;
  run_.blockedByWaitingCar = false;
  run_.blockingCar.reset();
  run_.blockingObject.reset();
  if (!physics || path.empty()) return INFINITY;
  const RigidBody* own = v.rigidBody();
  const SceneObject& self = v.object();
  const glm::vec3 up{0, 1, 0};
  glm::vec3 fwd = self.forward();
  fwd.y = 0;
  fwd = glm::length(fwd) > 1e-3f ? glm::normalize(fwd) : glm::vec3(0, 0, 1);

  // The path ahead of the front bumper as straight pieces.
  std::vector<glm::vec3> pieces{self.position() + fwd * (halfLength + 0.05f) + up * rayHeight};
  const float from = run_.progress + halfLength;
  for (float s = from + kRayPiece; s < from + horizon + kRayPiece; s += kRayPiece)
    pieces.push_back(path.pointAt(std::min(s, from + horizon)) + up * rayHeight);

  const float side = std::max(0.0f, halfWidth - kRayInset);
  PathRays rays;
  rays.offsets = {0.0f, -side, side};
  rays.mask = static_cast<LayerMask>(obstacleLayers);
  const auto found = castAlongPath(*physics, pieces, rays, [own](const RaycastHit& hit) {
    return !(std::abs(hit.normal.y) > kGroundNormal) && !(own && hit.rigidbody() == own);
  });
  if (found) {
    const glm::vec3 n = found->direction;
    const RigidBody* body = found->hit.rigidbody();
    const TrafficCar* car = body ? body->object().get<TrafficCar>() : nullptr;
    float leaderSpeed = 0;
    if (body && !body->isKinematic) {
      leaderSpeed = std::max(0.0f, glm::dot(body->velocity(), n));
    } else if (car) {
      // A traffic car moves its kinematic body itself: its own speed says how fast it goes.
      leaderSpeed = std::max(0.0f, car->speed() * glm::dot(body->object().forward(), n));
    }
    run_.blocker = found->hit.point;
    run_.blockingCar = const_cast<TrafficCar*>(car);
    run_.blockingObject = found->hit.collider ? &found->hit.collider->object() : nullptr;
    // Anything but a traffic car (a wall, a dropped crate) does not go away by being waited for.
    run_.blockedByStatic = car == nullptr;
    // A car standing still because this vehicle is in its way: neither goes on by waiting.
    run_.blockedByWaitingCar =
        car && car->hold() == TrafficHold::Player && std::abs(car->speed()) < 0.3f;
    return stoppingSpeed(leaderSpeed, found->along - obstacleGap, comfortableBraking);
  }
  return INFINITY;
}

}  // namespace cb
