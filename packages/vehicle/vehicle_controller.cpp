#include "packages/vehicle/vehicle_controller.hpp"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/rigid_body.hpp"

namespace cb {

namespace {

constexpr float kGravity = 9.81f;
constexpr float kAirDensity = 1.2f;
// Below this road speed the vehicle counts as standing: the brake pedal may engage reverse and
// the parking hold keeps it from creeping.
constexpr float kStandingSpeed = 0.5f;
// Slower than this a body is only settling.
constexpr float kRestingSpeed = 0.05f;
// Seconds of brake pedal at a standstill before reverse engages.
constexpr float kReverseDelay = 0.35f;
// A body found this much further from where it was than its speed explains was put there.
constexpr float kTeleportSlack = 1.5f;

Ref<VehicleController>& activeRef() {
  static Ref<VehicleController> active;
  return active;
}

float moveTowards(float value, float target, float maxStep) {
  if (std::abs(target - value) <= maxStep) return target;
  return value + (target > value ? maxStep : -maxStep);
}

btVector3 toBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

}  // namespace

// ---------------------------------------------------------------- engine and body

void VehicleController::killOrStartEngine() {
  if (engineRunning) stopEngine();
  else startEngine();
}

void VehicleController::startEngine() {
  if (!engineRunning) run_.powertrain.reset(tuning);
  engineRunning = true;
}

void VehicleController::stopEngine() {
  engineRunning = false;
  run_.throttle = 0;
}

RigidBody* VehicleController::rigidBody() const { return object().get<RigidBody>(); }

bool VehicleController::isFrozen() const {
  RigidBody* body = rigidBody();
  return body && body->isKinematic;
}

void VehicleController::setFrozen(bool frozen) {
  if (RigidBody* body = rigidBody()) body->setKinematic(frozen);
}

float VehicleController::forwardSpeed() const {
  RigidBody* body = rigidBody();
  if (!body || body->isKinematic) return 0;
  return glm::dot(body->velocity(), object().forward());
}

float VehicleController::speedKmh() const { return std::abs(forwardSpeed()) * 3.6f; }

float VehicleController::engineRpm() const { return engineRunning ? run_.powertrain.rpm() : 0.0f; }

int VehicleController::gear() const { return run_.powertrain.gear(); }

float VehicleController::fuelFraction() const {
  return fuelCapacity > 0 ? std::clamp(fuel / fuelCapacity, 0.0f, 1.0f) : 0.0f;
}

// ---------------------------------------------------------------- the active player vehicle

VehicleController* VehicleController::activePlayer() { return activeRef().get(); }

void VehicleController::makeActivePlayer() { activeRef() = this; }

Event<SceneObject*>& VehicleController::soundCreated() {
  static Event<SceneObject*> event;
  return event;
}

// ---------------------------------------------------------------- drive sources

void VehicleController::addDriveSource(DriveSource* source) {
  if (std::find(run_.sources.begin(), run_.sources.end(), source) == run_.sources.end())
    run_.sources.push_back(source);
}

void VehicleController::removeDriveSource(DriveSource* source) { std::erase(run_.sources, source); }

DriveInput VehicleController::gatherInput() {
  DriveInput in;
  if (keyboardInput && isActivePlayer()) {
    run_.keyboard.handbrakeKey = handbrakeKey;
    in.merge(run_.keyboard.read());
  }
  for (DriveSource* s : run_.sources) in.merge(s->read());
  in.throttle = std::clamp(in.throttle, 0.0f, 1.0f);
  in.brake = std::clamp(in.brake, 0.0f, 1.0f);
  in.steer = std::clamp(in.steer, -1.0f, 1.0f);
  return in;
}

bool VehicleController::engineKeyClaimed() const {
  return std::any_of(run_.sources.begin(), run_.sources.end(),
                     [&](const DriveSource* s) { return s->claimsKey(engineKey); });
}

// ---------------------------------------------------------------- lifecycle

void VehicleController::awake() {
  RigidBody* body = rigidBody();
  if (!body) body = object().add<RigidBody>();
  body->mass = tuning.mass;
  body->centerOfMass = tuning.centerOfMass;
  run_.powertrain.reset(tuning);
  if (makeEngineSound) makeSound();
}

void VehicleController::onEnable() {
  if (isPlayerVehicle) makeActivePlayer();
}

void VehicleController::onDisable() {
  if (activeRef().get() == this) activeRef().reset();
}

void VehicleController::onDestroy() {
  if (activeRef().get() == this) activeRef().reset();
  run_.sources.clear();
}

bool VehicleController::ensureVehicle(RigidBody& body) {
  if (tuning.axles.empty()) {
    if (!run_.warnedNoAxles)
      logWarning("'" + object().name + "': a vehicle needs at least one axle in its tuning");
    run_.warnedNoAxles = true;
    return false;
  }
  if (!run_.vehicle) {
    body.mass = tuning.mass;
    body.centerOfMass = tuning.centerOfMass;
    run_.vehicle = std::make_unique<RaycastVehicle>(*body.body(), tuning, tuning.centerOfMass);
  }
  return true;
}

void VehicleController::fixedUpdate() {
  RigidBody* body = rigidBody();
  PhysicsSystem* physics = PhysicsSystem::of(engine());
  btDiscreteDynamicsWorld* world = physics ? physics->world() : nullptr;
  run_.input = gatherInput();
  if (!body || !body->isActiveAndEnabled() || !world) return;
  if (!ensureVehicle(*body)) return;
  btRigidBody& rb = *body->body();
  const double dt = time().fixedDeltaTime;

  if (body->isKinematic || rb.getInvMass() <= 0) {
    // Frozen: the bus stands where it is put, idling, and starts from rest when let go.
    run_.throttle = run_.brake = 0;
    if (engineRunning) run_.powertrain.step(tuning, 0, run_.reversing, 0, dt);
    run_.bodyPositionKnown = false;
    run_.wasFrozen = true;
    return;
  }
  if (run_.wasFrozen) {
    // A frozen body moved by hand keeps the speed of that move; the bus sets off from rest.
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    run_.wasFrozen = false;
  }

  // A body put somewhere new since the last step arrives at rest.
  glm::vec3 at = toGlm(rb.getCenterOfMassPosition());
  glm::vec3 v = toGlm(rb.getLinearVelocity());
  if (run_.bodyPositionKnown && glm::length(at - run_.lastBodyPosition) >
                                    glm::length(v) * static_cast<float>(dt) + kTeleportSlack) {
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    run_.vehicle->resetSuspension();
    v = glm::vec3(0.0f);
  }

  const float speed = glm::dot(v, object().forward());
  const DriveInput& in = run_.input;
  applySteering(in.steer, speed, dt);
  applyPedals(in, speed, dt);
  // Ground covered: the bounce of the springs and the creep of a resting body do not count.
  const float ground = glm::length(glm::vec2(v.x, v.z));
  burnFuel(ground > kRestingSpeed ? ground : 0.0f, dt);

  // Air drag; rolling resistance and engine braking go through the wheels.
  const float v2 = glm::dot(v, v);
  if (v2 > 1e-4f)
    rb.applyCentralForce(toBt(-glm::normalize(v) * (0.5f * kAirDensity * tuning.dragArea * v2)));
  if (in.throttle > 0 || in.brake > 0 || in.steer != 0 || in.handbrake || v2 > 0.01f) rb.activate();

  run_.vehicle->step(*world, dt);
  // Where the world's step will start from (it moves the body after this).
  run_.lastBodyPosition = at + v * static_cast<float>(dt);
  run_.bodyPositionKnown = true;
}

void VehicleController::applySteering(float target, float speed, double dt) {
  const float step = static_cast<float>(dt);
  const bool returning = std::abs(target) < std::abs(run_.steer) || target * run_.steer < 0;
  run_.steer = moveTowards(run_.steer, target,
                           (returning ? tuning.steerReturnSpeed : tuning.steerSpeed) * step);
  // The kind of the steering in hand stays until the wheel is straight again: letting go of a key
  // eases the lock back to straight, with no jump to another lock on the way.
  if (target != 0) run_.steerByKeys = run_.input.steerByKeys;
  else if (run_.steer == 0) run_.steerByKeys = false;
  const float angle = glm::radians(run_.steer * tuning.steerLockAt(speed * 3.6f, run_.steerByKeys));
  RaycastVehicle& rv = *run_.vehicle;
  for (int i = 0; i < rv.wheelCount(); ++i) rv.setSteering(i, angle * rv.axleOf(i).steering);
}

void VehicleController::applyPedals(const DriveInput& in, float speed, double dt) {
  const float step = static_cast<float>(dt);
  const bool standing = std::abs(speed) < kStandingSpeed;

  // Reverse: the brake pedal held at a standstill; forward again: the accelerator at a standstill.
  if (!run_.reversing) {
    run_.reverseTimer =
        standing && in.brake > 0 && in.throttle <= 0 ? run_.reverseTimer + step : 0.0f;
    if (run_.reverseTimer >= kReverseDelay) run_.reversing = true;
  } else if (in.throttle > 0 && in.brake <= 0 && standing) {
    run_.reversing = false;
    run_.reverseTimer = 0;
  }
  float drivePedal = run_.reversing ? in.brake : in.throttle;
  float brakePedal = run_.reversing ? in.throttle : in.brake;
  // Before reverse engages, the brake pedal holds the bus.
  if (!run_.reversing && standing && in.brake > 0) drivePedal = 0;

  const bool canDrive = engineRunning && (!useFuel || fuel > 0);
  if (!canDrive) run_.throttle = 0;
  else run_.throttle = moveTowards(run_.throttle, drivePedal, tuning.throttleResponse * step);
  run_.brake = brakePedal;

  float force = 0;
  if (engineRunning) force = run_.powertrain.step(tuning, run_.throttle, run_.reversing, speed, dt);

  RaycastVehicle& rv = *run_.vehicle;
  const int n = rv.wheelCount();
  int driven = 0, handbraked = 0;
  for (int i = 0; i < n; ++i) {
    driven += rv.axleOf(i).driven ? 1 : 0;
    handbraked += rv.axleOf(i).handbrake ? 1 : 0;
  }
  const float weight = tuning.mass * kGravity;
  const bool driving = run_.throttle > 0.01f && brakePedal <= 0.01f && std::abs(force) > 0;
  float allWheels =
      brakePedal * tuning.brakeDeceleration * tuning.mass + tuning.rollingResistance * weight;
  if (!driving) allWheels += tuning.coastDeceleration * tuning.mass;
  // Standing with no drive: the parking hold, so the bus does not creep.
  if (!driving && standing) allWheels += 0.5f * tuning.brakeDeceleration * tuning.mass;
  const float handbrake =
      in.handbrake && handbraked > 0
          ? tuning.handbrakeDeceleration * tuning.mass / static_cast<float>(handbraked)
          : 0.0f;

  for (int i = 0; i < n; ++i) {
    const AxleTuning& axle = rv.axleOf(i);
    const bool held = handbrake > 0 && axle.handbrake;
    // Bullet brakes a wheel only while it has no drive.
    float wheelForce =
        driving && axle.driven && !held && driven > 0 ? force / static_cast<float>(driven) : 0.0f;
    if (wheelForce != 0) {
      float resistance = tuning.rollingResistance * weight / static_cast<float>(n);
      wheelForce -= std::copysign(std::min(resistance, std::abs(wheelForce)), wheelForce);
      rv.setDrive(i, wheelForce);
      rv.setBrake(i, 0, dt);
    } else {
      rv.setDrive(i, 0);
      rv.setBrake(i, allWheels / static_cast<float>(n) + (held ? handbrake : 0.0f), dt);
    }
  }
}

void VehicleController::burnFuel(float speed, double dt) {
  const double metres = std::abs(speed) * dt;
  run_.distance += metres;
  run_.odometer += metres;
  if (!useFuel || !engineRunning || fuel <= 0) return;
  const float share = tuning.idleBurnShare + (1.0f - tuning.idleBurnShare) * run_.throttle;
  fuel = std::max(0.0f, fuel - static_cast<float>(metres / 1000.0) * tuning.fuelBurnPerKm * share);
}

void VehicleController::update() {
  if (keyboardInput && isActivePlayer() && !engineKey.empty() && Input::get().keyDown(engineKey) &&
      !engineKeyClaimed())
    killOrStartEngine();
  updateSound();
}

void VehicleController::lateUpdate() { placeWheels(); }

void VehicleController::placeWheels() {
  const RaycastVehicle* rv = run_.vehicle.get();
  if (!rv) return;
  SceneObject& o = object();
  const glm::quat bodyRotation = o.rotation();
  const int n = std::min(rv->wheelCount(), static_cast<int>(wheels.size()));
  for (int i = 0; i < n; ++i) {
    SceneObject* w = wheels[static_cast<std::size_t>(i)].get();
    if (!w) continue;
    WheelState s = rv->wheel(i);
    glm::quat turn = glm::angleAxis(s.steerAngle, glm::vec3(0, 1, 0)) *
                     glm::angleAxis(s.spin, glm::vec3(1, 0, 0));
    w->setPositionAndRotation(o.transformPoint(s.center), bodyRotation * turn);
  }
}

void VehicleController::describe(Fields& f) {
  f.field("tuning", tuning);
  f.field("wheels", wheels);
  f.field("engineRunning", engineRunning);
  f.field("useFuel", useFuel);
  f.field("fuelCapacity", fuelCapacity);
  f.field("fuel", fuel);
  f.field("isPlayerVehicle", isPlayerVehicle);
  f.field("keyboardInput", keyboardInput);
  f.field("engineKey", engineKey);
  f.field("handbrakeKey", handbrakeKey);
  f.field("makeEngineSound", makeEngineSound);
  f.field("idleVolume", idleVolume);
  f.field("fullVolume", fullVolume);
  f.field("maxPitch", maxPitch);
  // The dashboard, for reading (writes are ignored).
  float speed = speedKmh();
  float rpm = engineRpm();
  int g = gear();
  double distance = run_.distance;
  f.field("speedKmh", speed);
  f.field("engineRpm", rpm);
  f.field("gear", g);
  f.field("distanceMeter", distance);
}

void VehicleController::operations(Operations& ops) {
  ops.add("killOrStartEngine", &VehicleController::killOrStartEngine);
  ops.add("startEngine", &VehicleController::startEngine);
  ops.add("stopEngine", &VehicleController::stopEngine);
  ops.add("resetDistanceMeter", &VehicleController::resetDistanceMeter);
  ops.add("setFrozen", &VehicleController::setFrozen);
}

}  // namespace cb
