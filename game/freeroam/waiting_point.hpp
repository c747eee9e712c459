#pragma once
// A waiting zone by the kerb. With a rider (`Customer`): a kit car that stays in the zone arms a
// 3-second wait, and the rider comes to the car unless it leaves first. Without one: a vehicle
// driving in shows the popup and is stopped, and the popup hides when it leaves. Every entering
// collider raises WhenPlayerSeat.
//
// `timer` counts the waits started since the last exit: leaving sets it to 0, which cancels every
// pending wait; leaving and coming back within the 3 seconds starts a second one, and then the
// first fires as well.

#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/event.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/scene_object.hpp"

namespace game {

class AIWaiting;

using MeraDelegate = cb::Event<>;

class WaitingPoint : public cb::Behaviour {
 public:
  static inline MeraDelegate meraDelegate;
  cb::Event<> WhenPlayerSeat;
  cb::Ref<AIWaiting> Customer;
  int timer = 0;
  cb::Ref<cb::SceneObject> popup;
  cb::Ref<cb::SceneObject> WaitingCam;
  cb::Ref<cb::SceneObject> DriverCam;
  // Opened by website().
  std::string websiteAddress = "https://citybus.example/free-roam";
  static constexpr double kWaitSeconds = 3;

  // Only a car of the kit takes a rider: a root with the car points, a kit car controller and
  // a kit traffic vehicle.
  static bool isKitCar(const cb::SceneObject& root);

  // Counts the wait at once, so that a second stay in the same frame does not start another.
  void EnterintoCar(cb::SceneObject& other);
  void website();
  void websit2();

  void onTriggerEnter(cb::Collider& other) override;
  void onTriggerStay(cb::Collider& other) override;
  void onTriggerExit(cb::Collider& other) override;
  void describe(cb::Fields& f) override;
  void operations(cb::Operations& ops) override;

 private:
  cb::Routine callCustomerLater(cb::Ref<cb::SceneObject> vehicle);
};

}  // namespace game
