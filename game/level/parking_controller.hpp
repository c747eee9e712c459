#pragma once
// A bus stop's parking bay: trigger zones that together decide when the bus counts as parked
// (the fourth entry of a "Player" collider after arming, whichever zones it came through), a
// parking spot per bus, waiting spots for passengers, and what happens once parked: the task's
// stop service, the trip rider boarding, or the trip rider leaving at the drop bay.
//
// The stop service is the gameplay controller's: the bay sets `servicing` to itself and hands the
// service its parking spot (parkingPos[0]) with its waiting passengers for boarding, or with its
// name and the number of passengers leaving here for alighting.

#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/rigid_body.hpp"

namespace game {

class TaskController;

class ParkingController : public cb::Behaviour {
 public:
  std::string NameThisPoint;
  int totalTriggers = 4;
  std::vector<cb::Ref<cb::BoxCollider>> colliders;
  std::vector<cb::Ref<cb::SceneObject>> passengers;
  std::vector<cb::Ref<cb::SceneObject>> parkingPos;  // one per bus: index = mode
  std::vector<cb::Ref<cb::SceneObject>> passengerPos;
  bool isLoadablePoint = true;
  cb::Ref<cb::SceneObject> passenger;
  cb::Ref<TaskController> taskcon;
  cb::Ref<cb::RigidBody> player_rb;
  cb::Ref<cb::SceneObject> passengerStopPoint;

  // The bay whose stop service runs or ran last.
  static inline cb::Ref<ParkingController> servicing;

  void resetTriggerHandlers();
  void DisableAllTriggers();
  void afterParking();
  void afterparkingatstop(cb::SceneObject* parkedobj);
  void destinationpoins(cb::SceneObject* parkedobj);
  void delaytwo();
  void delayone();
  void delaytofalsekinamatic();
  void setPassengersPositions();
  // The bay's count has run out: a stop of the running task starts its stop service, any other
  // bay the trip pick-up.
  void parked(cb::SceneObject* parkedobj);

  void awake() override;
  void start() override;
  void describe(cb::Fields& f) override;
  void operations(cb::Operations& ops) override;
};

}  // namespace game
