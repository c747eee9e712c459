// What the autopilot watches ahead: stop lines whose lights say stop, and anything standing on
// the path in front of the bumper. Each gives the most speed the vehicle may have now to stop
// short of it braking gently.

#include <algorithm>
#include <array>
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
// A light is the vehicle's when the path crosses its stop line going its way within about 60
// degrees (the stop-line zone fines a bus within 60 degrees of its lane); the vehicle itself
// may face further off, turning out of a bay onto the lane, as long as it does not face away.
constexpr float kFacingCosine = 0.45f;
constexpr float kHeadingCosine = -0.2f;
// Spacing of the look-ahead rays' pieces along a bending path.
constexpr float kRayPiece = 6.0f;
// Hits on surfaces facing up this much are the road rising, not something on it.
constexpr float kGroundNormal = 0.7f;
// Side rays run this far inside the body's sides.
constexpr float kRayInset = 0.2f;
// Straight ahead of the bumper it looks this far at most, and stops this short of what it sees.
constexpr float kNoseReach = 8.0f;
constexpr float kNoseGap = 1.2f;
// Past a stop line it wants this much room beyond its tail, behind anything slower than kCrawlAway.
constexpr float kRoomPast = 2.0f;
constexpr float kCrawlAway = 1.5f;
// Stopping with the tail on a stop line, it keeps this far short of taking the tail over.
constexpr float kTailMargin = 0.7f;
// How far before its stop line a light's fining zone reaches.
constexpr float kZoneDepth = 6.5f;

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
  run_.onStopLine = false;
  for (const Ref<TrafficLight>& ref : run_.lights) {
    TrafficLight* light = ref.get();
    if (!light || !light->object().activeInHierarchy()) continue;
    const glm::vec3 d = travelFrom(light->approach);
    if (glm::dot(fwd, d) < kHeadingCosine) continue;
    const glm::vec3 lp = light->object().position();
    if (glm::length(glm::vec2(lp.x - pos.x, lp.z - pos.z)) > horizon + halfLength + lightReach + 10.0f) continue;
    const glm::vec3 line = lp + d * lightBeyond;
    // Where the path first crosses the stop line going its way, beside the light, looked for from
    // the rear bumper on: the zone at the line fines the bus whose tail leaves it on red.
    float crossing = -1;
    const auto& pts = path.points();
    glm::vec3 a = pos - fwd * halfLength;
    a.y = path.pointAt(run_.progress).y;
    float sa = run_.progress - halfLength;
    for (std::size_t i = path.pieceAt(run_.progress); i < pts.size() && sa < reach; ++i) {
      const glm::vec3 b = i == path.pieceAt(run_.progress) ? path.pointAt(run_.progress) : pts[i];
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
    const float gap = crossing - run_.progress - halfLength;  // below zero the nose is over the line
    if (gap > horizon) continue;
    const bool red = light->shown() == Lamp::Red;
    // Within the zone before the line, backing up would take the bus out of it the other way.
    if (light->shown() != Lamp::Green && gap < kZoneDepth) run_.onStopLine = true;
    const bool committed = run_.yellowCommit == light;
    commitAhead = commitAhead || committed;
    if (committed || (gap < -1.0f && !red)) {
      // Going through (on yellow, or over the line already): when red comes with the tail still
      // on the line, it stops short of taking the tail over, where it still can, and waits there.
      const float tailRoom = gap + 2 * halfLength;
      if (red && speed * speed / (2.0f * hardBraking) < tailRoom)
        best = std::min(best, stoppingSpeed(0.0f, tailRoom - kTailMargin, comfortableBraking));
      continue;
    }
    // On red a nose that has crept over the line stays there until green.
    if (gap < -1.0f) {
      best = 0;
      continue;
    }
    // Something standing (or crawling) just past the line would hold the bus with its tail still
    // on the line: it waits behind the line for room, unless it is over the line already.
    const bool noRoom = gap > 0 && run_.blockerSpeed < kCrawlAway &&
                        run_.blockerAlong < gap + 2 * halfLength + kRoomPast &&
                        speed * speed / (2.0f * hardBraking) < gap;
    if (!noRoom && goesOnAtLight(*light, groupOf(*light), std::max(gap, 0.0f), speed, hardBraking, crossing)) {
      commitAhead = commitAhead || run_.yellowCommit == light;
      continue;
    }
    best = std::min(best, stoppingSpeed(0.0f, gap - stopLineGap, comfortableBraking));
  }
  if (!commitAhead) run_.yellowCommit.reset();
  return best;
}

float Autopilot::obstacleLimit(const VehicleController& v, float horizon) {
  PhysicsSystem* physics = PhysicsSystem::of(engine());
  const DrivePath& path = run_.path;
  run_.blockedByWaitingCar = false;
  run_.blockerAlong = INFINITY;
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
  const PathHitFilter counts = [own](const RaycastHit& hit) {
    return !(std::abs(hit.normal.y) > kGroundNormal) && !(own && hit.rigidbody() == own);
  };
  auto found = castAlongPath(*physics, pieces, rays, counts);
  // In a turn the nose of a long body swings wide of the path it steers along: what stands
  // straight ahead of the bumper is where it goes next, whatever the path says.
  const float speed = std::max(0.0f, v.forwardSpeed());
  const float noseReach = std::min(kNoseReach, speed * speed / (2.0f * comfortableBraking) + kNoseGap + 1.0f);
  const std::array<glm::vec3, 2> nose{pieces.front(), pieces.front() + fwd * noseReach};
  bool atNose = false;
  if (auto ahead = run_.noseBlindTimer <= 0 ? castAlongPath(*physics, nose, rays, counts) : std::nullopt) {
    // Held at the nose's own, shorter gap: counted as that much further along the path.
    ahead->along += obstacleGap - kNoseGap;
    if (!found || ahead->along < found->along) {
      found = ahead;
      atNose = true;
    }
  }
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
    run_.blockedByStatic = body == nullptr;
    // A car standing still because this vehicle is in its way, or that the nose swinging round
    // a turn is held by: neither goes on by waiting.
    const bool waitsForIt = car && (atNose || car->hold() == TrafficHold::Player);
    run_.blockedByWaitingCar = (waitsForIt && std::abs(car->speed()) < 0.3f) || (atNose && !body);
    run_.blockerAlong = found->along;
    run_.blockerSpeed = leaderSpeed;
    return stoppingSpeed(leaderSpeed, found->along - obstacleGap, comfortableBraking);
  }
  return INFINITY;
}

}  // namespace cb
