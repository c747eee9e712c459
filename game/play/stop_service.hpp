#pragma once
// The stop service of a task stop: once the bus is parked in the bay, boarding or alighting runs
// as a timed sequence of the gameplay controller (fade in, the bus set into the bay, fade out,
// doors open at 5.5 s, then one passenger dealt with per second). A countdown of passengers ends
// the stop at its step from 1 to 0: doors close, the bus is released, and the next stop is guided
// to. The sequence counts every passenger and so does the passenger itself; the later calls take
// the count below 0 to no effect. After an alighting stop removes its passengers, an empty
// on-board list completes the task.
//
// The service owns the list of passengers on board and the countdown; bays hand it their spot,
// their riders and their stop's name as arguments. It is a part of the gameplay controller, not a
// behaviour of its own: its sequences are the controller's timed routines, and end with it.

#include <span>
#include <string>
#include <vector>

#include "engine/core/routine.hpp"
#include "engine/core/scene_object.hpp"

namespace game {

class GamePlayController;

class StopService {
 public:
  explicit StopService(GamePlayController& gm) : gm_(gm) {}
  // Bound to the controller that owns it.
  StopService(const StopService&) = delete;
  StopService& operator=(const StopService&) = delete;

  // Passengers on board, in the order they boarded.
  std::vector<cb::Ref<cb::SceneObject>> passengers;
  // Passengers still to board or alight in the current sequence.
  int totalLoadablePassengers = 0;
  // Passengers who came on board this level, whether or not they got off again: what a task's
  // result counts as carried.
  int carried = 0;

  // Boarding at a pick-up stop: `riders` come on board, then the sequence sets the bus at `trans`
  // (the bay's parking spot; none leaves the bus where it stands).
  void afterParkingIsLoadableWork(cb::SceneObject* trans,
                                  std::span<const cb::Ref<cb::SceneObject>> riders = {});
  // Alighting at the stop `nameOfPoint`, where `numberOfSelectedPassengers` leave. A still running
  // alighting sequence is stopped first; the task timer is held until the stop ends.
  void afterParkingIsUnLoadableWork(cb::SceneObject* trans, std::string nameOfPoint,
                                    int numberOfSelectedPassengers);
  // One passenger boarded / alighted: the step of the countdown from 1 to 0 ends the stop.
  void allPassengersSitOnBus();
  void allPassengersStayOnBusStop();
  // Whether a seat of the bus is free; false without seats.
  bool checkSeatsAvailable() const;
  // The passengers on board bound for `stopName`.
  int boundFor(const std::string& stopName) const;

 private:
  cb::Routine wfsAfterParkingWork(cb::Ref<cb::SceneObject> trans);
  cb::Routine wfsAfterParkingIsUnLoadableWork(cb::Ref<cb::SceneObject> trans,
                                              std::string nameOfPoint,
                                              int numberOfSelectedPassengers);
  void placeBus(cb::SceneObject* trans);
  void setBusFrozen(bool frozen);
  void fireDoors(const std::string& trigger);
  // Doors shut and the bus released; then the task goes on to its next stop, or ends.
  void endStop();
  void completeTask();
  void guideToNextStop();

  GamePlayController& gm_;
  cb::RoutineHandle alighting_;
  int boarding_ = 0;  // riders coming on board at the current stop
};

}  // namespace game
