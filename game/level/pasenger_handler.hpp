#pragma once
// A bus passenger of the stop task: where it gets off (`unLoadBusStopName`, given by the task) and
// the waiting spot it walks to there (`busStopPoint`, given by the drop bay). The walking itself,
// along the bus's inner waypoints to a seat and back out, belongs to this class too.
//
// Each path segment takes about 1 / moveSpeed seconds whatever its length: a step is the whole
// segment (from where it began) times frame time times moveSpeed. A waypoint counts as reached
// only strictly inside `dist`, the waiting spot at `dist` or closer. Sitting down and settling at
// the stop each report one passenger to the gameplay controller's stop service.

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/scene_object.hpp"
#include "game/level/bus_seat_handler.hpp"
#include "game/play/bus_passenger.hpp"

namespace game {

class GamePlayController;

class pasengerHandler : public BusPassenger {
 public:
  std::string passengerStopName;
  std::string unLoadBusStopName;
  bool isMoveAble = false;
  bool isMoveAbleWhenOutInBus = false;
  bool moveTowardBusStopPoint = false;
  bool isSitOnSeat = false;
  float turnSpeed = 5;
  float moveSpeed = 1;
  float dist = 0.3f;
  std::vector<cb::Ref<cb::SceneObject>> wayPoints;
  cb::Ref<cb::SceneObject> busStopPoint;
  cb::Ref<cb::Animator> anim;              // this object's own when unset
  cb::Ref<GamePlayController> gmControll;  // the scene's when unset

  // Walk in along `trans`, door first. The waypoint index is not reset.
  void assignWayPoints(std::vector<cb::Ref<cb::SceneObject>> trans);
  // Takes the first seat not in use; with every seat taken the passenger stays where it is.
  void passengerSittingOnSeat(std::vector<seatsDetail>& seats);
  void passengerStayOnBusStop();
  int currentWayPointIndex() const { return currentWayPoint; }

  const std::string& dropStopName() const override { return unLoadBusStopName; }
  // Walks in along the inner waypoints of the controller's bus (or the scene's only ones).
  void walkIntoBus() override;
  void getOutInBus() override;

  void awake() override;
  void update() override;
  void describe(cb::Fields& f) override;
  void operations(cb::Operations& ops) override;

 private:
  void walkToward(const glm::vec3& p, float dt);
  void fire(const std::string& trigger);
  BusSeatHandler* seatHandler() const;

  int currentWayPoint = 0;
  glm::vec3 oldPos{0};
};

}  // namespace game
