#pragma once
// A trip passenger who boards on timed routines: MoveTowordCar walks it to the nearer door of the
// car (0.1 m a step, every 0.01 s) until it is within 1 m; OpenDoor plays the door sound, opens
// the car's left door and starts Sitting, which turns it to the car for a second and then slides
// it toward the right seat until 4 s after the door opened.

#include "engine/anim/animator.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/nav/nav_agent.hpp"
#include "game/level/car_component.hpp"

namespace game {

class passengerscontrol : public cb::Behaviour {
 public:
  enum class CharaterState { Idle = 0, Walk = 1, Sitting = 2, Exiting = 3 };

  cb::Ref<cb::NavAgent> agent;
  bool stopmove = true;
  cb::Ref<cb::Animator> anim;
  CharaterState CurrentState = CharaterState::Idle;
  cb::Ref<CarComponent> ArrivedCar;
  bool sitting = false;

  static constexpr float kStep = 0.1f;
  static constexpr double kStepSeconds = 0.01;
  static constexpr float kAtDoor = 1.0f;
  static constexpr double kSeatedAfter = 4.0;

  cb::Routine MoveTowordCar(cb::SceneObject* car);
  // The strictly nearer of the two doors; the right one on a tie.
  cb::SceneObject* CheckNearDoor(CarComponent* car) const;
  void OpenDoor();
  cb::Routine Sitting();
  void DropPointSet();

  void onEnable() override;
  void onTriggerEnter(cb::Collider& other) override;
  void describe(cb::Fields& f) override;
  void operations(cb::Operations& ops) override;
};

}  // namespace game
