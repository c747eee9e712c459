#pragma once
// A trip rider getting into and out of a car: a state machine advanced every frame and timed by
// the rider's own animations (each stage waits for the current state of layer 0 to play to its
// end), while the rider and the door are moved and turned toward target points at fixed speeds.
// The animator hears "Forward", "CarStatus" and "DriveCar" + side.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/animator.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/scene_object.hpp"
#include "game/level/car_component.hpp"

namespace game {

enum class PlayerCarStatus : int {
  Idle = 0,
  OpenDoor = 1,
  inCar = 2,
  RollDoor = 3,
  Sit = 4,
  OutCar = 5,
  CloseDoor = 6
};

class GettingIntoCar : public cb::Behaviour {
 public:
  cb::Ref<CarComponent> carComponents;
  cb::Ref<cb::Animator> m_Animator;
  PlayerCarStatus playerCarStatus = PlayerCarStatus::Idle;
  bool gettingOnCar = false;
  bool gettingOutCar = false;
  glm::vec3 doortriggerpos{0};
  glm::quat doorrotation{1, 0, 0, 0};

  // Starts getting out, through the side chosen when boarding.
  void ReachedToPoint();
  void GetinCar();
  void GetOutOfCar();

  void start() override;
  void update() override;
  void describe(cb::Fields& f) override;
  void operations(cb::Operations& ops) override;

  // The step rules: move at most maxStep along the straight line (landing on the target when
  // within reach); turn at most maxDegrees along the shorter arc (landing on it when within reach).
  static glm::vec3 moveToward(glm::vec3 from, glm::vec3 to, float maxStep);
  static glm::quat turnToward(glm::quat from, glm::quat to, float maxDegrees);
  // The fair time of a walk to the door from that far (seconds): the straight walk at 1.2 m/s
  // and ten seconds more; past it a rider who has not reached the door steps up to it.
  static float approachTimeFor(float distance);

 private:
  float dt() const;
  void restartState();
  void setStatus(PlayerCarStatus stage);
  void enter(PlayerCarStatus stage);
  void turnDoor(const glm::quat& target, float degreesPerSecond);
  void seated(CarComponent& car);
  bool ready(const char* what);
  // Where the rider getting out stands at the door whose handle is there.
  glm::vec3 groundAtDoor(const CarComponent& car, glm::vec3 handle) const;

  bool warned_ = false;
  float approachTime_ = 0;   // seconds of the walk to the door so far
  float approachLimit_ = 0;  // its fair time, set as the walk starts
};

}  // namespace game
