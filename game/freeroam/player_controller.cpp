/*
 * Feeds the input axes to a rigid body as torque every frame, and does nothing without a body.
 */
#include "game/freeroam/player_controller.hpp"

#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/rigid_body.hpp"

namespace game {

void PlayerController::update() {
  auto* body = object().get<cb::RigidBody>();
  if (!body) return;
  const float dt = static_cast<float>(time().deltaTime);
  const cb::Input& in = cb::Input::get();
  // With Speed 500, a full axis and 0.02 s, the torque is 10.
  body->addTorque({in.axis("Horizontal") * Speed * dt, 0, in.axis("Vertical") * Speed * dt});
}

void PlayerController::describe(cb::Fields& f) { f.field("Speed", Speed); }

}  // namespace game
