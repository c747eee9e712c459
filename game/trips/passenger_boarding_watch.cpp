/*
 * Takes one trip passenger at a time through the phases Waiting, Walking, Seating and Riding, then
 * back to Waiting. check runs on a timer and does the current phase's work: startWalking finds a
 * passenger near the standing bus, seated moves it onto the car and picks its drop point, and
 * letOff ends the ride. While the camera flies to the drop point the arrow path is borrowed from
 * the level's own trip, and arrowsLent_ marks the loan until giveArrowsBack redraws it.
 */
#include "game/trips/passenger_boarding_watch.hpp"

#include "engine/core/log.hpp"
#include "game/level/level_positions.hpp"
#include "game/level/pathway.hpp"

namespace game {

namespace {
// Seconds between checks, four a second, and also the delay before the first one.
constexpr double kEvery = 0.25;
}  // namespace

void PassengerBoardingWatch::start() { invokeRepeating("check", kEvery, kEvery); }

bool PassengerBoardingWatch::standingNear(const cb::SceneObject& point) const {
  cb::VehicleController* bus = vehicle.get();
  // Both limits are strict: at exactly standingKmh the bus still counts as moving, and at exactly
  // reach it is too far away. The distance includes height.
  if (!bus || bus->speedKmh() >= standingKmh) return false;
  return glm::distance(bus->object().position(), point.position()) < reach;
}

void PassengerBoardingWatch::check() {
  passengersmanager* m = manager.get();
  cb::VehicleController* bus = vehicle.get();
  // startWalking, seated and giveArrowsBack use the manager or the vehicle without checks of their
  // own, so they rely on this line and should be called from here only.
  if (!m || !bus) return;
  passengerscontrol* p = passenger.get();
  switch (phase) {
    case Phase::Waiting:
      startWalking();
      break;
    case Phase::Walking:
      if (!p) {
        // The passenger vanished on its way to the door, so the search starts afresh.
        phase = Phase::Waiting;
      } else if (cb::SceneObject* door = p->CheckNearDoor(p->ArrivedCar.get());
                 door && glm::distance(p->object().position(), door->position()) <
                             passengerscontrol::kAtDoor) {
        p->OpenDoor();
        phase = Phase::Seating;
      }
      break;
    case Phase::Seating:
      if (!p) phase = Phase::Waiting;
      else if (p->sitting) seated();
      break;
    case Phase::Riding:
      // Once the flight is over the arrows show the level's own trip again.
      if (arrowsLent_ && manager->CutSceneCamera && !manager->CutSceneCamera->object().activeSelf())
        giveArrowsBack();
      // A missing drop point ends the ride at this check; otherwise the phase would stay at Riding
      // and no other passenger could board.
      if (cb::SceneObject* drop = dropPoint.get(); !drop || standingNear(*drop)) letOff();
      break;
  }
}

void PassengerBoardingWatch::startWalking() {
  passengersmanager* m = manager.get();
  for (auto& ref : m->passengerpickingpoint) {
    cb::SceneObject* point = ref.get();
    // A point that is switched off has already given up its passenger, as seated does that. The
    // child count must be above the index for the child call below to be valid.
    if (!point || !point->activeSelf() || point->childCount() <= kPassengerChild ||
        !standingNear(*point))
      continue;
    auto* p = point->child(kPassengerChild)->get<passengerscontrol>();
    if (!p || !p->isActiveAndEnabled()) continue;
    p->stopmove = false;
    p->startRoutine(p->MoveTowordCar(&vehicle->object()));
    passenger = p;
    phase = Phase::Walking;
    // The first point in list order that fits is taken, not the nearest, and one passenger is
    // called per search.
    return;
  }
}

void PassengerBoardingWatch::seated() {
  passengerscontrol& p = *passenger.get();
  // Read before the passenger changes parent: afterwards parent() would be the seat, and the seat
  // would be switched off in place of the pick-up point.
  cb::SceneObject* point = p.object().parent();
  // Seated, the passenger rides along on the seat it slid to.
  if (CarComponent* car = p.ArrivedCar.get()) {
    if (cb::SceneObject* seat = car->RightSitPosition.get()) p.object().setParent(seat);
    if (cb::SceneObject* door = car->LeftDoor.get())
      if (auto* doorAnim = door->get<cb::Animator>(); doorAnim && doorAnim->hasParameter("close"))
        doorAnim->setTrigger("close");
  }
  // This has to follow the move to the seat, since a passenger still under the point would be
  // hidden with it. Switched off, the point is also passed over by later searches.
  if (point) point->setActive(false);
  passengersmanager& m = *manager.get();
  const int next = m.fed;
  // Past the end of the list there is no drop point: with 3 drops and fed at 3 the result is null,
  // and the next check lets the passenger off.
  dropPoint = next < static_cast<int>(m.passengerdrops.size()) ? m.passengerdrops[next] : nullptr;
  // The flight follows the arrow path, so the arrows lead from the bus to this drop point while it
  // flies; it starts above the bus, wherever the last flight ended.
  if (Pathway* arrows = Pathway::This.get(); arrows && dropPoint)
    startRoutine(arrows->DrawPath(vehicle->object().position(), dropPoint->position()));
  if (SmoothFlow* flow = m.CutSceneCamera.get()) flow->PreviousSavePos = glm::vec3(0);
  m.fordroplocationrandamize();
  arrowsLent_ = true;
  phase = Phase::Riding;
}

cb::SceneObject* PassengerBoardingWatch::tripTarget() {
  // The level's rider: to the pick-up bay until it is aboard, then to the drop bay.
  PassengerData* rider = LevelPositions::currentRider();
  if (!rider) return nullptr;
  // An active StartPoint is taken to mean that the rider has not boarded yet.
  cb::SceneObject* point = rider->StartPoint && rider->StartPoint->activeSelf()
                               ? rider->StartPoint.get()
                               : rider->DropPoint.get();
  // child(2) is the third child, so the point needs at least three; otherwise the result is null
  // and giveArrowsBack leaves the arrows as they are.
  return point && point->activeSelf() && point->childCount() > 2 ? point->child(2) : nullptr;
}

void PassengerBoardingWatch::giveArrowsBack() {
  // Cleared even when no target is found, so the return is tried once and not on every later
  // check.
  arrowsLent_ = false;
  cb::SceneObject* target = tripTarget();
  if (Pathway* arrows = Pathway::This.get(); arrows && target)
    startRoutine(arrows->DrawPath(vehicle->object().position(), target->position()));
}

void PassengerBoardingWatch::letOff() {
  // Passenger and drop point are switched off, not destroyed; dropping the references and going
  // back to Waiting frees the watch for the next passenger.
  if (passengerscontrol* p = passenger.get()) p->object().setActive(false);
  if (cb::SceneObject* drop = dropPoint.get()) drop->setActive(false);
  cb::logInfo("trip passenger: dropped off");
  passenger.reset();
  dropPoint.reset();
  phase = Phase::Waiting;
}

void PassengerBoardingWatch::describe(cb::Fields& f) {
  f.field("manager", manager);
  f.field("vehicle", vehicle);
  f.field("reach", reach);
  f.field("standingKmh", standingKmh);
  // The phase goes through an int copy and is assigned back afterwards, so a value that the field
  // call writes reaches the enum.
  int ph = static_cast<int>(phase);
  f.field("phase", ph);
  phase = static_cast<Phase>(ph);
  f.field("passenger", passenger);
  f.field("dropPoint", dropPoint);
}

void PassengerBoardingWatch::operations(cb::Operations& ops) {
  ops.add("check", &PassengerBoardingWatch::check);
}

}  // namespace game
