#pragma once
// The walking player: the body given in the scene (any object with a RigidBody, rotation frozen,
// and optionally an Animator with a float "Forward") walks where the stick points, relative to the
// camera's heading: the keyboard's WASD and arrows and the gamepad through the input axes, or the
// on-screen joystick when it is held. It turns to face where it walks. Holding the run key runs.
// While the player drives, the game manager switches it off.

#include <string>

#include "engine/anim/animator.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/scene_object.hpp"
#include "packages/vehicle/virtual_joystick.hpp"

namespace cb {

class KitCharacterController : public Behaviour {
 public:
  float walkSpeed = 2.2f;  // m/s
  float runSpeed = 5.0f;
  float turnSpeed = 540;  // degrees per second
  std::string runKey = "Left Shift";
  Ref<VirtualJoystick> joystick;
  Ref<SceneObject> cameraFrame;  // the walk is relative to its heading; unset: world axes
  Ref<Animator> animator;        // taken from the object when unset

  // The stick now, x right and y forward, at most length 1.
  glm::vec2 stick() const;
  float speed() const { return speed_; }

  void start() override;
  void fixedUpdate() override;
  void update() override;
  void onDisable() override;
  void describe(Fields& f) override;

 private:
  float speed_ = 0;
};

}  // namespace cb
