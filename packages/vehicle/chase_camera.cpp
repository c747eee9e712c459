/*
 * Places the camera from a smoothed heading, position and look point, each easing towards the
 * target's current pose. Each lateUpdate reads the drag, relaxes the orbit, then either snaps or
 * eases, and last pulls the eased position in front of walls. state_ carries the smoothed values
 * and the target's last position between frames, while the orbit and look-around angles are added
 * on top of the heading in positionFor. With nothing to follow, the camera stays where it is.
 */
#include "packages/vehicle/chase_camera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/ui/ui_system.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace cb {

namespace {

// Brings an angle into -180 (included) to 180 (excluded): 190 becomes -170. fmod keeps the sign of
// its input, hence the correction for negative results.
float wrapDegrees(float a) {
  a = std::fmod(a + 180.0f, 360.0f);
  if (a < 0) a += 360.0f;
  return a - 180.0f;
}

// The share of the way to go this frame for an ease of `rate` per second.
float ease(float rate, float dt) { return rate > 0 ? 1.0f - std::exp(-rate * dt) : 1.0f; }

}  // namespace

// Resolved afresh on each call, so a change of active player vehicle is picked up by itself. May
// be null, which callers have to check.
SceneObject* ChaseCamera::followed() const {
  if (SceneObject* t = target.get()) return t;
  VehicleController* v = VehicleController::activePlayer();
  return v ? &v->object() : nullptr;
}

float ChaseCamera::targetHeading() const {
  SceneObject* t = followed();
  if (!t) return state_.heading;
  glm::vec3 f = t->forward();
  // A target pointing almost straight up or down has no usable compass direction, so the smoothed
  // heading is kept.
  if (f.x * f.x + f.z * f.z < 1e-6f) return state_.heading;
  return glm::degrees(std::atan2(f.x, f.z));
}

glm::vec3 ChaseCamera::positionFor(float heading) const {
  SceneObject* t = followed();
  if (!t) return object().position();
  const float yaw = heading + orbitHorizontal + look_.x;
  const float pitch = orbitVertical + look_.y;
  glm::quat turn = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)) *
                   glm::angleAxis(glm::radians(pitch), glm::vec3(1, 0, 0));
  // Pitch is applied first, then yaw. With the default distances and no orbit, heading 0 puts the
  // camera at (0, 4.5, -14) from the target and heading 90 at (-14, 4.5, 0).
  return t->position() + turn * glm::vec3(0, height, -distance);
}

glm::vec3 ChaseCamera::desiredPosition() const { return positionFor(targetHeading()); }

glm::vec3 ChaseCamera::lookPoint() const {
  SceneObject* t = followed();
  return t ? t->position() + glm::vec3(0, lookHeight, 0) : object().position() + object().forward();
}

void ChaseCamera::snap() {
  SceneObject* t = followed();
  if (!t) return;
  state_.heading = targetHeading();
  state_.look = lookPoint();
  state_.lastTarget = t->position();
  state_.placed = true;
  object().setPosition(positionFor(state_.heading));
  object().lookAt(state_.look);
}

void ChaseCamera::start() {
  // Clears `placed`, so if there is no target yet, lateUpdate snaps as soon as one appears.
  state_ = State{};
  snap();
}

void ChaseCamera::readDrag(float dt) {
  const Input& in = Input::get();
  auto* ui = engine().system<ui::UiSystem>();
  const Touch* held = nullptr;
  // The finger is found again by its id each frame; once it has lifted or is gone from the list,
  // the drag ends.
  if (draggingTouch_ >= 0) {
    for (const Touch& t : in.touches())
      if (t.id == draggingTouch_ && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
        held = &t;
    if (!held) draggingTouch_ = -1;
  }
  if (!held) {
    for (const Touch& t : in.touches()) {
      // Only a moving touch starts a drag, so a resting finger does not stop the view from
      // springing back.
      if (t.phase != TouchPhase::Moved || (ui && ui->isTouchOverUi(t.id))) continue;
      draggingTouch_ = t.id;
      held = &t;
      break;
    }
  }
  if (held) {
    // Sideways the view may go full circle. Wrapping keeps the angle within half a turn, so the
    // spring back takes the short way.
    look_.x = wrapDegrees(look_.x + held->delta.x * lookSensitivity);
    look_.y =
        std::clamp(look_.y + held->delta.y * lookSensitivity, -maxLookVertical, maxLookVertical);
  } else {
    const float k = 1.0f - ease(lookReturnRate, dt);
    look_ *= k;
    // Exponential decay never quite reaches zero, so the remainder is dropped.
    if (std::abs(look_.x) < 0.01f && std::abs(look_.y) < 0.01f) look_ = glm::vec2(0.0f);
  }
}

void ChaseCamera::easeOrbit(float dt) {
  SceneObject* t = followed();
  if (!t) return;
  float speedKmh;
  if (auto* v = t->get<VehicleController>()) {
    speedKmh = v->speedKmh();
  } else {
    // Without a controller, speed comes from ground movement since the last frame: 0.5 m in 1/60 s
    // is 108 km/h. This needs lastTarget to be still the previous position, so lateUpdate must
    // refresh it after this call.
    glm::vec3 moved = t->position() - state_.lastTarget;
    speedKmh = dt > 0 ? std::sqrt(moved.x * moved.x + moved.z * moved.z) / dt * 3.6f : 0.0f;
  }
  if (speedKmh <= orbitReturnSpeedKmh) return;
  const float k = 1.0f - ease(orbitReturnRate, dt);
  orbitHorizontal *= k;
  orbitVertical *= k;
}

void ChaseCamera::lateUpdate() {
  SceneObject* t = followed();
  if (!t) return;
  const float dt = static_cast<float>(time().deltaTime);
  readDrag(dt);
  easeOrbit(dt);
  if (!state_.placed || glm::length(t->position() - state_.lastTarget) > snapDistance) {
    snap();
    return;
  }
  // The inner wrap picks the shorter way round: from 170 to -170 the difference of -340 becomes
  // 20, so the camera passes through 180 instead of swinging back.
  state_.heading = wrapDegrees(state_.heading + wrapDegrees(targetHeading() - state_.heading) *
                                                    ease(rotationDamping, dt));
  glm::vec3 p = object().position();
  // Starts from where the camera really is, including any pull by a wall, so it eases back out
  // once the way is clear.
  p += (positionFor(state_.heading) - p) * ease(positionDamping, dt);
  state_.look += (lookPoint() - state_.look) * ease(lookDamping, dt);
  state_.lastTarget = t->position();
  // Checked after easing, because the lagging position can be behind a wall even when the desired
  // one is not.
  p = keepClear(p);
  object().setPosition(p);
  object().lookAt(state_.look);
}

glm::vec3 ChaseCamera::keepClear(const glm::vec3& p) const {
  if (!avoidWalls) return p;
  PhysicsSystem* physics = PhysicsSystem::of(engine());
  if (!physics) return p;
  const glm::vec3 from = lookPoint();
  glm::vec3 dir = p - from;
  const float length = glm::length(dir);
  if (length < 0.5f) return p;
  dir /= length;
  // The ray reaches past the camera by the margin, so a wall just behind it counts too.
  auto hit = physics->raycast(from, dir, length + wallMargin);
  // Only the city itself: the target's own body, other vehicles and the ground below are seen
  // past, so a car driving by does not make the camera jump.
  if (!hit || hit->rigidbody() || std::abs(hit->normal.y) > 0.7f) return p;
  // With the camera 14 m away and a wall at 10 m, it moves to 9.6 m. The 1 m minimum can exceed a
  // very short length, and then p is kept.
  const float room = std::max(hit->distance - wallMargin, 1.0f);
  return room < length ? from + dir * room : p;
}

void ChaseCamera::describe(Fields& f) {
  f.field("target", target);
  f.field("distance", distance);
  f.field("height", height);
  f.field("lookHeight", lookHeight);
  f.field("orbitHorizontal", orbitHorizontal);
  f.field("orbitVertical", orbitVertical);
  f.field("positionDamping", positionDamping);
  f.field("rotationDamping", rotationDamping);
  f.field("lookDamping", lookDamping);
  f.field("orbitReturnSpeedKmh", orbitReturnSpeedKmh);
  f.field("orbitReturnRate", orbitReturnRate);
  f.field("lookSensitivity", lookSensitivity);
  f.field("lookReturnRate", lookReturnRate);
  f.field("maxLookVertical", maxLookVertical);
  f.field("snapDistance", snapDistance);
  f.field("avoidWalls", avoidWalls);
  f.field("wallMargin", wallMargin);
}

void ChaseCamera::operations(Operations& ops) { ops.add("snap", &ChaseCamera::snap); }

}  // namespace cb
