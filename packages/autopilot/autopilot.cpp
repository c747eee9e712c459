#include "packages/autopilot/autopilot.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <glm/gtc/constants.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/rigid_body.hpp"
#include "packages/lookahead/path_lookahead.hpp"
#include "packages/traffic/traffic_car.hpp"
#include "packages/traffic/traffic_light.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace cb {

namespace {

// Below this road speed the vehicle counts as standing (the vehicle's own rule for reverse).
constexpr float kStanding = 0.5f;
constexpr float kAvoidTime = 30.0f;  // seconds a way round a waiting car is kept to
// A wanted speed below this is a stop.
constexpr float kStopSpeed = 0.2f;
// Bends: the heading change over this stretch ahead sets the speed; gentler than kStraight
// counts as straight.
constexpr float kBendSpan = 12.0f;
constexpr float kStraight = 8.0f;  // degrees
constexpr float kBendStep = 2.0f;  // metres between the points looked at
constexpr float kCrawl = 2.0f;     // m/s, the least speed through the sharpest bend
// Beyond the speed needed to stop for what the eye reaches, the bends and lights looked at.
constexpr float kLookBeyond = 25.0f;
constexpr float kMaxRayReach = 80.0f;
constexpr float kRayPastEnd = 0.5f;
// Onto a pose it brakes more gently, and stops this short of it.
constexpr float kParkBraking = 1.0f;
constexpr float kParkShort = 0.05f;
constexpr float kParkArrive = 0.3f;
// Progress: moving this far from where it last made progress.
constexpr float kProgress = 2.0f;
// Backing up: at most this long, and never closer than this to what is behind.
constexpr float kMaxReverseTime = 8.0f;
constexpr float kRearClearance = 2.0f;
constexpr float kAskBehind = 2.0f;  // seconds a car behind is asked to make way for
// The path is searched this far back and ahead of where the vehicle was on it.
constexpr float kSearchBack = 5.0f;
constexpr float kSearchAhead = 30.0f;

// Where a standoff happens, for the log: the bus and the car it waits for, each with its heading.
std::string standoffPlace(const VehicleController& v, const TrafficCar* car) {
  auto place = [](const SceneObject& o) {
    const glm::vec3 p = o.position(), f = o.forward();
    char text[96];
    std::snprintf(text, sizeof text, "(%.1f, %.1f) heading %.0f", p.x, p.z,
                  glm::degrees(std::atan2(f.x, f.z)));
    return std::string(text);
  };
  std::string text = "bus at " + place(v.object());
  if (car) text += ", car '" + car->object().name + "' at " + place(car->object());
  return text;
}

float stopSpeed(float room, float braking) {
  return room > 0 ? std::sqrt(2.0f * braking * room) : 0.0f;
}

}  // namespace

const char* autopilotStateName(AutopilotState state) {
  switch (state) {
    case AutopilotState::Idle:
      return "Idle";
    case AutopilotState::Driving:
      return "Driving";
    case AutopilotState::Parking:
      return "Parking";
    case AutopilotState::Arrived:
      return "Arrived";
    case AutopilotState::Stuck:
      return "Stuck";
  }
  return "?";
}

const char* autopilotHoldName(AutopilotHold hold) {
  switch (hold) {
    case AutopilotHold::None:
      return "None";
    case AutopilotHold::Bend:
      return "Bend";
    case AutopilotHold::End:
      return "End";
    case AutopilotHold::Light:
      return "Light";
    case AutopilotHold::Traffic:
      return "Traffic";
    case AutopilotHold::Waiting:
      return "Waiting";
  }
  return "?";
}

// ---------------------------------------------------------------- commands

void Autopilot::driveTo(glm::vec3 target) {
  target_ = target;
  parking_ = false;
  begin();
}

void Autopilot::parkAt(glm::vec3 position, float headingDegrees) {
  pose_ = position;
  target_ = position;
  poseHeading_ = headingDegrees;
  parking_ = true;
  begin();
}

void Autopilot::begin() {
  state_ = AutopilotState::Driving;
  // Planned at the next physics step, when the scene and its navmesh are surely there.
  run_.path = DrivePath();
  run_.replanTimer = INFINITY;
  run_.stuckTimer = 0;
  run_.yieldTimer = 0;
  run_.yielding = false;
  run_.avoid.clear();
  run_.avoidTimer = 0;
  run_.stuckLogged = false;
  run_.warnedPath = false;
  run_.yellowCommit.reset();
  run_.hasVia = false;
  run_.hold = AutopilotHold::None;
  if (VehicleController* v = resolveVehicle()) run_.anchor = v->object().position();
}

void Autopilot::stop() {
  state_ = AutopilotState::Idle;
  run_.path = DrivePath();
  run_.targetSpeed = 0;
  run_.hold = AutopilotHold::None;
}

VehicleController* Autopilot::resolveVehicle() {
  if (!vehicle) vehicle = object().get<VehicleController>();
  if (!vehicle && !run_.warnedVehicle) {
    run_.warnedVehicle = true;
    logWarning("Autopilot on '" + object().path() + "' has no vehicle to drive");
  }
  return vehicle.get();
}

// ---------------------------------------------------------------- behaviour

void Autopilot::awake() {
  resolveVehicle();
  fitToBody();
}

void Autopilot::onDisable() { run_.source.attachTo(nullptr); }

void Autopilot::fixedUpdate() {
  VehicleController* v = resolveVehicle();
  if (!v) return;
  const float dt = static_cast<float>(time().deltaTime);
  DriveInput& in = run_.source.input;
  if (state_ == AutopilotState::Idle) {
    // Brakes to a halt, then lets the vehicle go.
    if (run_.source.attachedVehicle() && std::abs(v->forwardSpeed()) > kStanding &&
        !v->isFrozen()) {
      in = {};
      in.brake = 1;
    } else {
      in = {};
      run_.source.attachTo(nullptr);
    }
    return;
  }
  run_.source.attachTo(v);
  if (state_ == AutopilotState::Arrived) {
    holdStill();
    return;
  }
  refreshLights(dt);
  if (v->isFrozen() || !v->engineRunning || (v->useFuel && v->fuel <= 0)) {
    // Frozen it stands where it is put; with no drive it brakes to a halt and waits there.
    in = {};
    if (!v->isFrozen()) {
      if (std::abs(v->forwardSpeed()) >= kStanding) in.brake = 0.6f;
      else in.handbrake = true;
    }
    run_.hold = AutopilotHold::Waiting;
    run_.targetSpeed = 0;
    return;
  }
  if (state_ == AutopilotState::Stuck) {
    backUp(*v, dt);
    return;
  }
  drive(*v, dt);
}

void Autopilot::drive(VehicleController& v, float dt) {
  const glm::vec3 pos = v.object().position();
  const float speed = v.forwardSpeed();
  run_.replanTimer += dt;
  if (run_.path.empty()) {
    if (run_.replanTimer >= replanInterval) plan(v);
    if (run_.path.empty()) {
      holdStill();
      run_.targetSpeed = 0;
      run_.hold = AutopilotHold::None;
      return;
    }
  }
  if (run_.avoidTimer > 0 && (run_.avoidTimer -= dt) <= 0) run_.avoid.clear();
  if (run_.yieldTimer > 0) {
    // Standing back while the car it made way for goes through.
    run_.yieldTimer -= dt;
    holdStill();
    run_.targetSpeed = 0;
    run_.hold = AutopilotHold::Traffic;
    run_.anchor = pos;
    return;
  }
  DrivePath::Projection at =
      run_.path.project(pos, run_.progress - kSearchBack, run_.progress + kSearchAhead);
  const bool finalStretch = run_.finalStart >= 0 && at.s >= run_.finalStart;
  // On the straight onto a pose the line is kept as it is, unless the vehicle is well off it.
  if (std::abs(at.offset) > replanDistance ||
      (!finalStretch && run_.replanTimer >= replanInterval)) {
    if (plan(v)) at = run_.path.project(pos, 0, kSearchAhead);
    if (run_.path.empty()) return;
  }
  run_.progress = at.s;
  run_.distanceLeft = std::max(0.0f, run_.path.length() - at.s);
  if (run_.finalStart >= 0 && at.s >= run_.finalStart) state_ = AutopilotState::Parking;

  float want = speedPlan(v, speed);
  // Standing with its tail across a stop line on red (held up in the crossing), it waits there
  // for green: pulling out of the line's zone now would count as running the light.
  if (want >= kStopSpeed && std::abs(speed) < kStanding && astrideStopLineOnRed(v)) {
    want = 0;
    run_.targetSpeed = 0;
    run_.hold = AutopilotHold::Light;
  }
  const float there = parking_ ? kParkArrive : arriveDistance;
  if (run_.path.length() - at.s < there && std::abs(speed) < kStanding) {
    arrive();
    return;
  }
  pedals(v, want, speed);

  // Progress is only missed while nothing it knows of holds it back.
  if (glm::length(pos - run_.anchor) > kProgress) {
    run_.anchor = pos;
    run_.stuckTimer = 0;
  } else if (want > 1.0f && (run_.hold == AutopilotHold::None || run_.hold == AutopilotHold::Bend ||
                             run_.hold == AutopilotHold::End)) {
    run_.stuckTimer += dt;
  } else if (run_.hold == AutopilotHold::Traffic && run_.blockedByStatic) {
    // Counted so that `blockedTime` of it makes `stuckTime`.
    run_.stuckTimer += dt * stuckTime / std::max(blockedTime, 0.1f);
  } else if (run_.hold == AutopilotHold::Traffic && run_.blockedByWaitingCar) {
    // Backing off a little lets the car that waits for it go first.
    run_.stuckTimer += dt * stuckTime / std::max(deadlockTime, 0.1f);
  } else if (run_.hold == AutopilotHold::Traffic && std::abs(speed) < kStanding) {
    // Held by traffic that goes on standing (a car in the crossing or at the nose that waits
    // on something else): after `lastingHold` it backs up and plans afresh like any standoff.
    run_.stuckTimer += dt * stuckTime / std::max(lastingHold, 0.1f);
  }
  if (run_.stuckTimer > stuckTime && run_.blockedByWaitingCar && router && run_.avoid.empty()) {
    // Nose to nose with a car that waits for it: first try another way round it.
    logInfo("Autopilot on '" + object().path() +
            "' is in the way of a car that waits for it; going another way (" +
            standoffPlace(v, run_.blockingCar.get()) + ")");
    run_.avoid = {run_.blocker};
    run_.avoidTimer = kAvoidTime;
    run_.stuckTimer = 0;
    plan(v);
    return;
  }
  if (run_.stuckTimer > stuckTime) {
    if (!run_.stuckLogged)
      logInfo("Autopilot on '" + object().path() + "' made no progress for " +
              std::to_string(static_cast<int>(stuckTime)) + " s; backing up to plan afresh (" +
              standoffPlace(v, run_.blockingCar.get()) + ", held by " +
              autopilotHoldName(run_.hold) +
              (run_.blockingObject ? " at '" + run_.blockingObject->path() + "'" : "") + ")");
    run_.stuckLogged = true;
    resumeState_ = state_;
    run_.yielding = run_.blockedByWaitingCar;
    state_ = AutopilotState::Stuck;
    run_.reverseFrom = pos;
    run_.reverseTimer = 0;
    run_.stuckTimer = 0;
  }
}

float Autopilot::speedPlan(VehicleController& v, float speed) {
  const float b = std::max(comfortableBraking, 0.1f);
  const float cruise = std::max(cruiseSpeedKmh / 3.6f, 0.5f);
  const float turn = std::clamp(turnSpeedKmh / 3.6f, kCrawl, cruise);
  const float reach = speed * speed / (2.0f * b) + kLookBeyond;
  float want = cruise;
  AutopilotHold hold = AutopilotHold::None;
  auto limit = [&](float allowed, AutopilotHold why) {
    if (allowed < want) {
      want = allowed;
      hold = why;
    }
  };
  for (float x = 0; x <= reach; x += kBendStep) {
    const float angle = glm::degrees(run_.path.turnAngle(run_.progress + x, kBendSpan));
    if (angle <= kStraight) continue;
    float bend = angle <= 90.0f
                     ? cruise + (turn - cruise) * (angle - kStraight) / (90.0f - kStraight)
                     : turn * 90.0f / angle;
    // No faster than the wheel turns the bend (its radius as the heading change over the span).
    bend = std::min(bend, steerableSpeed(v, kBendSpan / glm::radians(angle)));
    bend = std::max(bend, kCrawl);
    limit(std::sqrt(bend * bend + 2.0f * b * x), AutopilotHold::Bend);
  }
  if (parking_) {
    limit(stopSpeed(run_.distanceLeft - kParkShort, kParkBraking), AutopilotHold::End);
    if (state_ == AutopilotState::Parking) limit(parkSpeedKmh / 3.6f, AutopilotHold::End);
  } else {
    limit(stopSpeed(run_.distanceLeft - arriveDistance * 0.5f, b), AutopilotHold::End);
  }
  limit(lightLimit(v, speed, reach), AutopilotHold::Light);
  // Nothing beyond where the front bumper will stop matters (a wall past the end of the road).
  const float rays =
      std::min({kMaxRayReach, speed * speed / (2.0f * b) + obstacleGap + std::abs(speed) + 10.0f,
                run_.distanceLeft + kRayPastEnd});
  run_.blockedByStatic = false;
  limit(obstacleLimit(v, rays), AutopilotHold::Traffic);
  limit(crossingLimit(v, speed, reach), AutopilotHold::Traffic);
  limit(walkerLimit(v, rays), AutopilotHold::Traffic);
  limit(noseLimit(v, speed), AutopilotHold::Traffic);
  run_.hold = hold;
  run_.targetSpeed = want;
  return want;
}

float Autopilot::steer(const VehicleController& v, float speed) const {
  const Geometry g = geometry(v);
  const SceneObject& o = v.object();
  glm::vec3 fwd = o.forward();
  fwd.y = 0;
  if (glm::length(fwd) < 1e-3f) return 0;
  fwd = glm::normalize(fwd);
  const glm::vec3 rear = o.position() + fwd * g.rearAxle;
  const float ahead = lookAheadMin + lookAheadPerSpeed * std::abs(speed);
  glm::vec3 to = run_.path.pointAt(run_.progress + ahead) - rear;
  to.y = 0;
  const float ld = glm::length(to);
  if (ld < 1e-3f) return 0;
  const float alpha = std::atan2(glm::dot(to, rightOf(fwd)), glm::dot(to, fwd));
  const float curvature = 2.0f * std::sin(alpha) / ld;
  float angle = glm::degrees(std::atan(g.wheelbase * curvature));
  // The goal behind: turn as hard as the wheel goes.
  if (std::abs(alpha) > glm::half_pi<float>()) angle = std::copysign(90.0f, alpha);
  return std::clamp(angle / steerLock(v.tuning, speed), -1.0f, 1.0f);
}

void Autopilot::pedals(VehicleController& v, float want, float speed) {
  DriveInput in;
  in.steer = steer(v, speed);
  if (v.reversing()) {
    // The accelerator brakes a reversing bus, and at a standstill pulls it forward again.
    if (want >= kStopSpeed || std::abs(speed) >= kStanding) in.throttle = 0.5f;
    else in.handbrake = true;
  } else if (want < kStopSpeed) {
    // The brake pedal held at a standstill would engage reverse: the handbrake holds it.
    if (std::abs(speed) < kStanding) in.handbrake = true;
    else in.brake = std::clamp(0.25f + 0.3f * speed, 0.0f, 1.0f);
  } else {
    const float err = want - speed;
    if (err >= 0) in.throttle = std::clamp(0.15f + 0.5f * err, 0.0f, 1.0f);
    else if (err < -0.6f) in.brake = std::clamp(-err * 0.3f, 0.0f, 1.0f);
  }
  run_.source.input = in;
}

void Autopilot::backUp(VehicleController& v, float dt) {
  DriveInput& in = run_.source.input;
  const SceneObject& o = v.object();
  const float speed = v.forwardSpeed();
  run_.reverseTimer += dt;
  run_.targetSpeed = 0;
  bool clear = true;
  if (PhysicsSystem* physics = PhysicsSystem::of(engine())) {
    // Behind the whole width of the rear bumper, not only its middle: a car waiting behind stands
    // a little to one side as often as not.
    glm::vec3 back = -o.forward();
    back.y = 0;
    back = glm::length(back) > 1e-3f ? glm::normalize(back) : glm::vec3(0, 0, -1);
    const glm::vec3 from = o.position() + back * (halfLength + 0.05f) + glm::vec3(0, rayHeight, 0);
    const std::array<glm::vec3, 2> pieces{from,
                                          from + back * (kRearClearance + 1.5f * std::abs(speed))};
    PathRays rays;
    const float side = std::max(0.0f, halfWidth - 0.1f);
    rays.offsets = {0.0f, -side, side};
    rays.mask = static_cast<LayerMask>(obstacleLayers);
    const RigidBody* own = v.rigidBody();
    const auto found = castAlongPath(*physics, pieces, rays, [own](const RaycastHit& hit) {
      return std::abs(hit.normal.y) <= 0.7f && !(own && hit.rigidbody() == own);
    });
    clear = !found;
    // A traffic car standing close behind is asked to back off too, or neither gets out.
    if (const RigidBody* body = found ? found->hit.rigidbody() : nullptr)
      if (TrafficCar* car = body->object().get<TrafficCar>()) car->makeWay(kAskBehind);
  }
  // Across a stop line on red it stays put until green rather than back out over the line.
  if (clear && astrideStopLineOnRed(v)) {
    clear = false;
    run_.reverseTimer = 0;  // the backing up starts afresh on green
    if (!v.reversing() || std::abs(speed) < kStanding) {
      holdStill();
      return;
    }
  }
  if (clear && run_.reverseTimer < kMaxReverseTime &&
      glm::length(o.position() - run_.reverseFrom) <
          (run_.yielding ? yieldDistance : reverseDistance)) {
    // Held at a standstill the brake pedal engages reverse, then drives the bus backwards.
    in = {};
    in.brake = 0.5f;
    return;
  }
  if (v.reversing() && std::abs(speed) >= kStanding) {
    in = {};
    in.throttle = 0.5f;
    return;
  }
  state_ = resumeState_ == AutopilotState::Parking ? AutopilotState::Driving : resumeState_;
  if (run_.yielding) run_.yieldTimer = yieldTime;
  run_.yielding = false;
  run_.anchor = o.position();
  run_.stuckTimer = 0;
  plan(v);
  in = {};
}

void Autopilot::holdStill() {
  DriveInput& in = run_.source.input;
  in = {};
  in.handbrake = true;
}

void Autopilot::arrive() {
  state_ = AutopilotState::Arrived;
  run_.targetSpeed = 0;
  run_.distanceLeft = 0;
  run_.hold = AutopilotHold::None;
  holdStill();
  arrived.invoke();
}

void Autopilot::describe(Fields& f) {
  f.field("vehicle", vehicle);
  f.field("cruiseSpeedKmh", cruiseSpeedKmh);
  f.field("turnSpeedKmh", turnSpeedKmh);
  f.field("parkSpeedKmh", parkSpeedKmh);
  f.field("comfortableBraking", comfortableBraking);
  f.field("lookAheadMin", lookAheadMin);
  f.field("lookAheadPerSpeed", lookAheadPerSpeed);
  f.field("keepRight", keepRight);
  f.field("edgeMargin", edgeMargin);
  f.field("replanDistance", replanDistance);
  f.field("replanInterval", replanInterval);
  f.field("arriveDistance", arriveDistance);
  f.field("approachDistance", approachDistance);
  f.field("halfLength", halfLength);
  f.field("halfWidth", halfWidth);
  f.field("fitBody", fitBody);
  f.field("stopLineGap", stopLineGap);
  f.field("obstacleGap", obstacleGap);
  f.field("lightBeyond", lightBeyond);
  f.field("lightReach", lightReach);
  f.field("rayHeight", rayHeight);
  f.field("obstacleLayers", obstacleLayers);
  f.field("walkerLayers", walkerLayers);
  f.field("stuckTime", stuckTime);
  f.field("reverseDistance", reverseDistance);
  f.field("deadlockTime", deadlockTime);
  f.field("yieldDistance", yieldDistance);
  f.field("yieldTime", yieldTime);
  f.field("blockedTime", blockedTime);
  f.field("lastingHold", lastingHold);
  f.field("arrived", arrived);
  // What it does now, for the driver and the inspector: read only, set values are dropped.
  std::string state = autopilotStateName(state_);
  std::string hold = autopilotHoldName(run_.hold);
  float targetSpeedKmh = run_.targetSpeed * 3.6f;
  float distanceLeft = run_.distanceLeft;
  glm::vec3 target = target_;
  f.field("state", state);
  f.field("hold", hold);
  f.field("targetSpeedKmh", targetSpeedKmh);
  f.field("distanceLeft", distanceLeft);
  f.field("target", target);
}

void Autopilot::operations(Operations& ops) { ops.add("stop", &Autopilot::stop); }

}  // namespace cb
