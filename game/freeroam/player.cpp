/*
 * Moves and turns an object straight from the input axes, scaled by frame time, without using
 * physics.
 */
#include "game/freeroam/player.hpp"

#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"

namespace game {

void Player::update() {
  const float dt = static_cast<float>(time().deltaTime);
  const cb::Input& in = cb::Input::get();
  cb::SceneObject& o = object();
  o.translate(o.forward() * (moveSpeed * in.axis("Vertical") * dt));
  const float degrees = rotationSpeed * in.axis("Horizontal") * dt;
  // Multiplying on the right turns about the object's own axis; 30 degrees per second over 0.02 s
  // gives 0.6.
  o.setLocalRotation(o.localRotation() * glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)));
}

void Player::describe(cb::Fields& f) {
  f.field("moveSpeed", moveSpeed);
  f.field("rotationSpeed", rotationSpeed);
}

}  // namespace game
