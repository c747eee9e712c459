#pragma once
// A bus passenger of the stop task: where it gets off (`unLoadBusStopName`, given by the task) and
// the waiting spot it walks to there (`busStopPoint`, given by the drop bay). The walking itself,
// along the bus's inner waypoints to a seat and back out, belongs to this class too.

#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/scene_object.hpp"

namespace game {

class pasengerHandler : public cb::Behaviour {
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

  void describe(cb::Fields& f) override {
    f.field("passengerStopName", passengerStopName);
    f.field("unLoadBusStopName", unLoadBusStopName);
    f.field("isMoveAble", isMoveAble);
    f.field("isMoveAbleWhenOutInBus", isMoveAbleWhenOutInBus);
    f.field("moveTowardBusStopPoint", moveTowardBusStopPoint);
    f.field("isSitOnSeat", isSitOnSeat);
    f.field("turnSpeed", turnSpeed);
    f.field("moveSpeed", moveSpeed);
    f.field("dist", dist);
    f.field("wayPoints", wayPoints);
    f.field("busStopPoint", busStopPoint);
  }
};

}  // namespace game
