/*
 * Runs what happens at a bus stop after parking. Each of the two entry points starts a timed
 * routine on the controller that sets the bus in the bay, opens the doors and goes through the
 * passenger list one second at a time. Both routines set totalLoadablePassengers after their
 * opening waits, and the countdown methods close the stop when it steps from 1 to 0. From there
 * control passes to guideToNextStop, or to completeTask once an alighting stop leaves the list
 * empty.
 */
#include "game/play/stop_service.hpp"

#include <algorithm>

#include "engine/anim/animator.hpp"
#include "engine/physics/rigid_body.hpp"
#include "game/play/bus_passenger.hpp"
#include "game/play/bus_stop_task.hpp"
#include "game/play/game_play_controller.hpp"

namespace game {

namespace {

BusPassenger* passengerOf(const cb::Ref<cb::SceneObject>& r) {
  cb::SceneObject* o = r.get();
  return o ? o->get<BusPassenger>() : nullptr;
}

std::string headcount(int n) { return std::to_string(n) + (n == 1 ? " passenger" : " passengers"); }

}  // namespace

void StopService::fireDoors(const std::string& name) {
  cb::SceneObject* bus = gm_.currentPlayer.get();
  if (!bus) return;
  // The door hinges are the bus's animators that know "open" and "close"; riders on board have
  // animators of their own.
  for (auto* a : bus->getAllInChildren<cb::Animator>(true))
    if (a->hasParameter("open") && a->hasParameter("close")) a->setTrigger(name);
  // Any name other than "open" plays the closing sound.
  const cb::AudioClipPtr& clip = name == "open" ? gm_.dooropen : gm_.doorclose;
  if (auto* source = gm_.aa.get(); source && clip) source->playOneShot(clip);
}

void StopService::placeBus(cb::SceneObject* trans) {
  cb::SceneObject* bus = gm_.currentPlayer.get();
  if (!bus || !trans) return;
  // A bus with a rigid body is moved through that body, and its speeds are zeroed so that it does
  // not carry its motion on out of the bay.
  if (auto* body = bus->get<cb::RigidBody>()) {
    body->setPosition(trans->position());
    body->setRotation(trans->rotation());
    body->setVelocity(glm::vec3(0));
    body->setAngularVelocity(glm::vec3(0));
  } else {
    bus->setPositionAndRotation(trans->position(), trans->rotation());
  }
}

void StopService::setBusFrozen(bool frozen) {
  if (cb::SceneObject* bus = gm_.currentPlayer.get())
    if (auto* body = bus->get<cb::RigidBody>()) body->setKinematic(frozen);
}

// The riders are copied into the list before the routine starts, so the caller's span need not
// outlive this call.
void StopService::afterParkingIsLoadableWork(cb::SceneObject* trans,
                                             std::span<const cb::Ref<cb::SceneObject>> riders) {
  passengers.insert(passengers.end(), riders.begin(), riders.end());
  carried += static_cast<int>(riders.size());
  boarding_ = static_cast<int>(riders.size());
  gm_.startRoutine(wfsAfterParkingWork(trans));
}

cb::Routine StopService::wfsAfterParkingWork(cb::Ref<cb::SceneObject> trans) {
  gm_.fadeIn();
  placeBus(trans.get());
  co_await cb::waitSeconds(0.5);
  co_await cb::waitSeconds(3);
  gm_.fadeOut();
  co_await cb::waitSeconds(2);
  fireDoors("open");
  // The count covers the whole list, as the loop below does: 4 already on board and 3 new riders
  // make 7 steps, though the message names only the 3.
  totalLoadablePassengers = static_cast<int>(passengers.size());
  if (boarding_ > 0) gm_.showMessage(headcount(boarding_) + " boarding");
  // The list is read afresh each step: it may grow while the sequence runs.
  for (std::size_t i = 0; i < passengers.size(); ++i) {
    if (auto* p = passengerOf(passengers[i])) p->walkIntoBus();
    allPassengersSitOnBus();
    co_await cb::waitSeconds(1);
  }
}

void StopService::allPassengersSitOnBus() {
  // The value before the decrement is tested. From 3, the first two calls return, the third ends
  // the stop, and further calls go to 0, -1 and so on without ending it twice.
  if (totalLoadablePassengers-- != 1) return;
  fireDoors("close");
  setBusFrozen(false);
  guideToNextStop();
}

void StopService::afterParkingIsUnLoadableWork(cb::SceneObject* trans, std::string nameOfPoint,
                                               int numberOfSelectedPassengers) {
  if (alighting_) gm_.stopRoutine(alighting_);
  alighting_ = gm_.startRoutine(
      wfsAfterParkingIsUnLoadableWork(trans, std::move(nameOfPoint), numberOfSelectedPassengers));
  if (BusStopTask* task = gm_.taskController.get()) task->taskTimerStatus(false);
}

// The name is taken by value because the routine outlives the call that started it; a reference
// could dangle after the first wait.
cb::Routine StopService::wfsAfterParkingIsUnLoadableWork(cb::Ref<cb::SceneObject> trans,
                                                         std::string nameOfPoint,
                                                         int numberOfSelectedPassengers) {
  gm_.fadeIn();
  co_await cb::waitSeconds(0.5);
  setBusFrozen(true);
  placeBus(trans.get());
  co_await cb::waitSeconds(3);
  gm_.fadeOut();
  co_await cb::waitSeconds(2);
  fireDoors("open");
  if (const int off = boundFor(nameOfPoint); off > 0)
    gm_.showMessage(headcount(off) + " getting off at " + nameOfPoint);
  // This routine sets the count but does not step it; the steps come through
  // allPassengersStayOnBusStop.
  totalLoadablePassengers = numberOfSelectedPassengers;
  std::vector<cb::Ref<cb::SceneObject>> leaving;
  bool found = false;
  const std::size_t n = passengers.size();
  for (std::size_t i = 0; i < n; ++i) {
    // The list can shrink during the waits, for instance when completeTask clears it, so the index
    // is checked again on each pass.
    auto* p = i < passengers.size() ? passengerOf(passengers[i]) : nullptr;
    if (p && p->dropStopName() == nameOfPoint) {
      leaving.push_back(passengers[i]);
      found = true;
      p->getOutInBus();
    }
    // The wait also applies to passengers who stay: with 10 on board and 2 leaving, the loop takes
    // 10 s.
    co_await cb::waitSeconds(1);
  }
  // With nobody bound for this stop there is no leaver to step the countdown, so the stop is ended
  // here.
  if (!found) endStop();
  // Leavers are removed after the loop so that its indexes hold. Until then an endStop reached by
  // the countdown still finds them on the list and guides onwards; the check below is what
  // completes the task.
  std::erase_if(passengers, [&](const cb::Ref<cb::SceneObject>& r) {
    return std::find(leaving.begin(), leaving.end(), r) != leaving.end();
  });
  leaving.clear();
  // The last drop of the task: nobody left on board.
  if (found && passengers.empty()) completeTask();
  alighting_ = {};
}

void StopService::allPassengersStayOnBusStop() {
  if (totalLoadablePassengers-- != 1) return;
  endStop();
}

void StopService::endStop() {
  fireDoors("close");
  setBusFrozen(false);
  if (passengers.empty()) completeTask();
  else guideToNextStop();
}

void StopService::guideToNextStop() {
  if (BusStopTask* task = gm_.taskController.get()) {
    task->nextBusStopFotPathMakerTarget();
    task->taskTimerStatus(true);
  }
}

void StopService::completeTask() {
  if (auto* line = gm_.mapPathMaker.get()) {
    line->PathStatus(false);
    line->setTarget(nullptr);
  }
  // The task's values, the list and the seats are cleared before AfterCompleteTask, so whatever
  // that call does starts from an empty bus.
  if (BusStopTask* task = gm_.taskController.get()) task->resetTaskValues();
  passengers.clear();
  if (auto* seats = dynamic_cast<BusSeats*>(gm_.busSeatHandler.get())) seats->freeAllSeats();
  if (BusStopTask* task = gm_.taskController.get()) task->AfterCompleteTask();
}

bool StopService::checkSeatsAvailable() const {
  auto* seats = dynamic_cast<BusSeats*>(gm_.busSeatHandler.get());
  return seats && seats->anySeatFree();
}

int StopService::boundFor(const std::string& stopName) const {
  return static_cast<int>(
      std::count_if(passengers.begin(), passengers.end(), [&](const cb::Ref<cb::SceneObject>& r) {
        auto* p = passengerOf(r);
        return p && p->dropStopName() == stopName;
      }));
}

}  // namespace game
