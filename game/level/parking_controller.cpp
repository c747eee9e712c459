/*
 * Carries out what follows once the bus is parked in a bay. A stop of the running task goes to the
 * gameplay controller's stop service, while other bays board the trip rider, and destinationpoins
 * lets that rider out at the drop. Both trip handlers freeze the bus and keep its body in
 * player_rb, which delaytofalsekinamatic later needs to release it. The bay's zones are switched
 * off before a service or a timed step begins, so one arrival is handled once.
 */
#include "game/level/parking_controller.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/statics.hpp"
#include "game/level/car_component.hpp"
#include "game/level/getting_into_car.hpp"
#include "game/level/level_positions.hpp"
#include "game/level/pasenger_handler.hpp"
#include "game/level/task_controller.hpp"
#include "game/play/game_play_controller.hpp"
#include "game/play/trip_passengers_manager.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace game {

namespace {

GamePlayController* controller() { return GamePlayController::gm.get(); }

void playOnce(const cb::AudioClipPtr& clip) {
  auto* gm = controller();
  if (!gm || !clip) return;
  if (auto* source = gm->aa.get()) source->playOneShot(clip);
}

void setOrbit(float horizontal, float vertical) {
  if (auto* gm = controller())
    if (auto* camera = gm->chaseCamera.get()) camera->setOrbitAngles(horizontal, vertical);
}

// The same call serves for stopping and restarting: afterparkingatstop makes it on arrival and
// delaytofalsekinamatic on release, so the two belong together.
void toggleEngine(cb::RigidBody* body) {
  if (!body) return;
  if (auto* v = body->object().getInParent<cb::VehicleController>()) v->killOrStartEngine();
}

// Looked up anew on each call, because loading a level puts the spawned rider into the record.
// Null when there is no current rider or its object has gone.
GettingIntoCar* riderBoarding() {
  PassengerData* rider = LevelPositions::currentRider();
  cb::SceneObject* o = rider ? rider->Rider.get() : nullptr;
  return o ? o->getInChildren<GettingIntoCar>(true) : nullptr;
}

}  // namespace

// A controller that is already assigned wins; the search is only the fallback.
void ParkingController::awake() {
  if (!taskcon) taskcon = findSingle<TaskController>();
}

void ParkingController::start() {
  // The shorter list sets the limit: five passengers and three spots place the first three and
  // leave the others where they are.
  for (std::size_t i = 0; i < passengers.size() && i < passengerPos.size(); ++i) {
    cb::SceneObject* p = passengers[i].get();
    cb::SceneObject* spot = passengerPos[i].get();
    if (p && spot) p->setPositionAndRotation(spot->position(), spot->rotation());
  }
}

void ParkingController::setPassengersPositions() {
  for (std::size_t i = 0; i < passengers.size(); ++i) {
    cb::SceneObject* p = passengers[i].get();
    if (!p) continue;
    // Every passenger present becomes a child of the bay, even one without a spot. The parent is
    // set first so that the placement below has the final say.
    p->setParent(&object());
    if (i < passengerPos.size())
      if (cb::SceneObject* spot = passengerPos[i].get())
        p->setPositionAndRotation(spot->position(), spot->rotation());
  }
}

void ParkingController::resetTriggerHandlers() {
  totalTriggers = 4;
  for (auto& c : colliders)
    if (auto* box = c.get()) box->setEnabled(true);
}

void ParkingController::DisableAllTriggers() {
  // When the bay fills up, the trigger handler has just counted down to 0; restoring 4 here means
  // the next arming starts from a full count.
  totalTriggers = 4;
  for (auto& c : colliders)
    if (auto* box = c.get()) box->setEnabled(false);
}

void ParkingController::parked(cb::SceneObject* parkedobj) {
  // Without a task controller every bay is treated as a trip pick-up.
  TaskController* task = taskcon.get();
  if (task && task->runsStop(this)) afterParking();
  else afterparkingatstop(parkedobj);
}

void ParkingController::afterParking() {
  GamePlayController* gm = controller();
  // Set before either service call, so the bay is already known while the service is running.
  servicing = this;
  cb::SceneObject* spot = parkingPos.empty() ? nullptr : parkingPos[0].get();
  if (isLoadablePoint) {
    cb::logDebug("Parking Done Is loadable Point...");
    if (auto* p = passenger.get()) p->setActive(true);
    DisableAllTriggers();
    // This stop's passengers come on board as the service starts.
    if (gm) gm->stopService.afterParkingIsLoadableWork(spot, passengers);
  } else {
    // A copy of the on-board list: the bay names who leaves here without sharing the list the
    // stop service empties.
    passengers.clear();
    if (gm) passengers = gm->stopService.passengers;
    // k counts the passengers leaving here and also picks their spot. With two spots and three
    // leavers, the first two get spots 0 and 1, the third gets an empty reference, and k ends at
    // 3.
    int k = 0;
    for (auto& p : passengers) {
      cb::SceneObject* o = p.get();
      auto* handler = o ? o->get<pasengerHandler>() : nullptr;
      if (!handler || handler->unLoadBusStopName != NameThisPoint) continue;
      // Too few waiting spots: the extra passengers still leave, without a spot to walk to.
      handler->busStopPoint =
          k < static_cast<int>(passengerPos.size()) ? passengerPos[k] : cb::Ref<cb::SceneObject>();
      ++k;
    }
    DisableAllTriggers();
    // The service is told even when k is 0, so a stop where nobody leaves still goes through it.
    if (gm) gm->stopService.afterParkingIsUnLoadableWork(spot, NameThisPoint, k);
  }
  setOrbit(-50, -2);
}

void ParkingController::afterparkingatstop(cb::SceneObject* parkedobj) {
  cb::RigidBody* body = parkedobj ? parkedobj->getInParent<cb::RigidBody>() : nullptr;
  GettingIntoCar* boarding = riderBoarding();
  // Without a rider to board, freezing the bus would leave it stuck: the bay stays as it is.
  if (!body || !boarding) return;
  player_rb = body;
  // The car is handed over before gettingOnCar is raised, so a rider acting on that flag already
  // has it.
  if (auto* car = body->object().getInChildren<CarComponent>(true)) {
    boarding->carComponents = car;
    car->CheckNearDoor(&boarding->object());
  }
  boarding->gettingOnCar = true;
  DisableAllTriggers();
  // Forces do not move a kinematic body, so the bus stands still during boarding until
  // delaytofalsekinamatic frees it.
  body->setKinematic(true);
  toggleEngine(body);
  if (auto* gm = controller()) playOnce(gm->stopingsoioun);
  setOrbit(-20, -2);
  // While this is set, the trigger handlers of all bays ignore entries, not just those of this
  // one; destinationpoins clears it again.
  if (auto* gm = controller()) gm->turnofftrigger = true;
}

// Unlike the pick-up, this goes on without a body or a rider, so the task is still completed after
// the delay.
void ParkingController::destinationpoins(cb::SceneObject* parkedobj) {
  cb::RigidBody* body = parkedobj ? parkedobj->getInParent<cb::RigidBody>() : nullptr;
  player_rb = body;
  DisableAllTriggers();
  if (body) body->setKinematic(true);
  if (auto* gm = controller()) gm->turnofftrigger = false;
  setOrbit(-20, -2);
  cb::logDebug("Passenger Exiting");
  if (GettingIntoCar* boarding = riderBoarding()) boarding->ReachedToPoint();
  // delaytwo follows after four seconds and does not check whether the rider has finished getting
  // out.
  invoke("delaytwo", 4);
}

void ParkingController::delaytwo() {
  if (auto* gm = controller()) {
    playOnce(gm->cashriigter);
    if (auto* fade = gm->fadeImage.get()) fade->setActive(false);
  }
  if (auto* task = taskcon.get()) task->AfterCompleteTask();
}

void ParkingController::delaytofalsekinamatic() {
  // Empty until a trip handler has stored a body; in that case there is nothing to release.
  cb::RigidBody* body = player_rb.get();
  if (!body) return;
  body->setKinematic(false);
  toggleEngine(body);
}

void ParkingController::delayone() {
  if (auto* gm = controller()) playOnce(gm->cashriigter);
  delaytofalsekinamatic();
  object().setActive(false);
  // A new set of trip pick-up points, where a trip passengers' manager runs the scene.
  if (TripPassengersManager* manager = TripPassengersManager::registered.get()) {
    // Called directly so that the manager's setup runs again in the middle of the scene, enabling
    // before starting.
    manager->OnEnable();
    manager->Start();
  }
}

void ParkingController::describe(cb::Fields& f) {
  f.field("NameThisPoint", NameThisPoint);
  f.field("totalTriggers", totalTriggers);
  f.field("colliders", colliders);
  f.field("passengers", passengers);
  f.field("parkingPos", parkingPos);
  f.field("passengerPos", passengerPos);
  f.field("isLoadablePoint", isLoadablePoint);
  f.field("passenger", passenger);
  f.field("taskcon", taskcon);
  f.field("player_rb", player_rb);
  f.field("passengerStopPoint", passengerStopPoint);
}

void ParkingController::operations(cb::Operations& ops) {
  ops.add("resetTriggerHandlers", &ParkingController::resetTriggerHandlers);
  ops.add("DisableAllTriggers", &ParkingController::DisableAllTriggers);
  ops.add("afterParking", &ParkingController::afterParking);
  ops.add("delaytwo", &ParkingController::delaytwo);
  ops.add("delayone", &ParkingController::delayone);
  ops.add("delaytofalsekinamatic", &ParkingController::delaytofalsekinamatic);
  ops.add("setPassengersPositions", &ParkingController::setPassengersPositions);
}

namespace {
const cb::Statics::Entry kStatics{
    "ParkingController", [](cb::Fields& f) { f.field("servicing", ParkingController::servicing); }};
}  // namespace

}  // namespace game
