/*
 * Turns the stick into a wanted heading and a ground speed on each physics step, and moves the
 * body through kit::driveUpright. speed_ carries the result to update(), which feeds the animator.
 * A kinematic body is left alone, which is how a seated character stays put.
 */
#include "packages/vehiclekit/kit_character_controller.hpp"

#include <algorithm>

#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/rigid_body.hpp"
#include "packages/vehiclekit/kit_motion.hpp"

namespace cb {

glm::vec2 KitCharacterController::stick() const {
  glm::vec2 s{0};
  if (VirtualJoystick* j = joystick.get(); j && j->grabbed()) {
    s = j->value();
  } else {
    s = {Input::get().axis("Horizontal"), Input::get().axis("Vertical")};
  }
  const float len = glm::length(s);
  // Keeps diagonals from being faster: (1, 1) becomes (0.71, 0.71), while a half-pushed stick
  // keeps its length and walks slower.
  return len > 1 ? s / len : s;
}

void KitCharacterController::start() {
  if (!animator) animator = object().get<Animator>();
}

void KitCharacterController::fixedUpdate() {
  auto* body = object().get<RigidBody>();
  if (!body || body->isKinematic) return;
  const glm::vec2 s = stick();
  const float amount = glm::length(s);
  const float yaw = kit::yawOf(object().forward());
  if (amount < 0.05f) {
    speed_ = 0;
    // Still called at rest, to clear the ground velocity while keeping the fall speed.
    kit::driveUpright(*body, object(), yaw, 0);
    return;
  }
  const float frame = cameraFrame ? kit::yawOf(cameraFrame->forward()) : 0;
  // x comes first because yaw 0 is +Z: a stick of (1, 0) gives 90 degrees, to the right of the
  // frame.
  const float wanted = frame + glm::degrees(std::atan2(s.x, s.y));
  const float step = turnSpeed * static_cast<float>(time().fixedDeltaTime);
  // At 540 degrees per second and a 0.02 s step, one step turns at most 10.8 degrees.
  const float turn = std::clamp(kit::deltaYaw(yaw, wanted), -step, step);
  const bool running = Input::get().key(runKey);
  speed_ = amount * (running ? runSpeed : walkSpeed);
  kit::driveUpright(*body, object(), yaw + turn, speed_);
}

void KitCharacterController::update() {
  if (Animator* a = animator.get(); a && a->hasParameter("Forward"))
    a->setFloat("Forward", speed_ > 0 ? 0.5f : 0);
}

void KitCharacterController::onDisable() {
  speed_ = 0;
  if (Animator* a = animator.get(); a && a->hasParameter("Forward")) a->setFloat("Forward", 0);
}

void KitCharacterController::describe(Fields& f) {
  f.field("walkSpeed", walkSpeed);
  f.field("runSpeed", runSpeed);
  f.field("turnSpeed", turnSpeed);
  f.field("runKey", runKey);
  f.field("joystick", joystick);
  f.field("cameraFrame", cameraFrame);
  f.field("animator", animator);
}

}  // namespace cb
