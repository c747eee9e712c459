#pragma once
// A rider waiting for a kit vehicle. Told of a car (TriggerCall), it walks to the car's door
// handle, opens the door, climbs in, closes it and sits, and the view goes to the vehicle camera;
// when the player leaves the vehicle (the F key held in keyboard mode, the kit no longer driving
// in touch mode) it gets out, closes the door and stands by the car. A bike is mounted the same
// way in four stages. Each stage waits for the rider's current animation on layer 0 to play
// through (its normalized time), as boarding riders do.
//
// The animator hears "CarStatus" (1..6), "DriveCar" and the state "Drive Car" for cars,
// "BikeStatus" (1..3), "DriveBike" and "Drive Bike" for bikes, and "Forward" while walking.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/animator.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/scene_object.hpp"
#include "game/level/car_component.hpp"
#include "game/level/getting_into_car.hpp"

namespace cb {
class KitBikePoints;
class KitTrafficVehicle;
class KitCarController;
class KitBikeController;
class KitGameManager;
}  // namespace cb

namespace game {

enum class PlayerBikeStatus : int { Idle = 0, GettingOn = 1, Sit = 2, GettingOff = 3 };

class AIWaiting : public cb::Behaviour {
 public:
  PlayerCarStatus playerCarStatus = PlayerCarStatus::Idle;
  PlayerBikeStatus playerBikeStatus = PlayerBikeStatus::Idle;
  bool gettingOnCar = false;
  bool gettingOnBike = false;
  cb::Ref<cb::Animator> m_Animator;
  cb::Ref<CarComponent> carComponents;
  cb::Ref<cb::KitBikePoints> bikeComponents;
  cb::Ref<cb::KitTrafficVehicle> m_AIVehicle;
  cb::Ref<cb::KitCarController> m_VehicleControl;
  cb::Ref<cb::KitBikeController> m_BikeControl;
  cb::Ref<cb::SceneObject> handleTrigger;
  cb::Ref<cb::SceneObject> door;
  cb::Ref<cb::SceneObject> sitPoint;

  // Starts getting into the vehicle `other` belongs to: a kit car or a kit bike.
  void TriggerCall(cb::SceneObject& other);
  void ComponentsStatus(bool active);

  void start() override;
  void update() override;
  void onTriggerExit(cb::Collider& other) override;
  void describe(cb::Fields& f) override;
  void operations(cb::Operations& ops) override;

 private:
  void carStep();
  void bikeStep();
  // Idle of both machines: under the seat, toward the handle; true once on it.
  bool walkToHandle();
  bool wantsOut() const;
  void restart();
  void turnDoor(cb::SceneObject* d, const glm::vec3& euler, float degreesPerSecond);
  void moveTo(const cb::SceneObject& target, float turnRate);
  void standUp();
  void dropBody();
  cb::KitGameManager* kit() const;
  float dt() const;
};

}  // namespace game
