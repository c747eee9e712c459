/*
 * Moves a passenger on board in two coroutines that share ArrivedCar. MoveTowordCar stores the car
 * and walks to a door; OpenDoor and Sitting then read that stored car, so they find no door or
 * seat unless a walk has set it. OpenDoor starts Sitting, whose slide runs until DropPointSet,
 * called by a timer, raises the sitting flag. Both loops look their targets up again after each
 * wait, because a door or car may go away in between.
 */
#include "game/trips/passengerscontrol.hpp"

#include <algorithm>

#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "game/play/game_play_controller.hpp"

namespace game {

namespace {

CarComponent* carOn(cb::SceneObject* o) {
  if (!o) return nullptr;
  if (auto* c = o->get<CarComponent>()) return c;
  return o->getInChildren<CarComponent>();
}

// Returns `to` itself once it is within maxStep, so the walk never overshoots and a zero length is
// never divided by. From 0.25 away with a step of 0.1 the distance left goes 0.15, 0.05, 0.
glm::vec3 moveTowards(const glm::vec3& from, const glm::vec3& to, float maxStep) {
  const glm::vec3 d = to - from;
  const float length = glm::length(d);
  return length <= maxStep ? to : from + d / length * maxStep;
}

// Turns `o` about the vertical to face `at` (a point at its own height faces level).
void face(cb::SceneObject& o, const glm::vec3& at) {
  const glm::vec3 here = o.position();
  // Directly above or below the target there is no level direction to face, so the heading is
  // kept.
  if (glm::distance(glm::vec2(here.x, here.z), glm::vec2(at.x, at.z)) > 1e-4f)
    o.lookAt({at.x, here.y, at.z});
}

}  // namespace

void passengerscontrol::onEnable() {
  agent = object().get<cb::NavAgent>();
  anim = object().get<cb::Animator>();
}

cb::SceneObject* passengerscontrol::CheckNearDoor(CarComponent* car) const {
  if (!car) return nullptr;
  cb::SceneObject* left = car->LeftDoor.get();
  cb::SceneObject* right = car->RightDoor.get();
  if (!left || !right) return left ? left : right;
  const glm::vec3 at = object().position();
  return glm::distance(at, left->position()) < glm::distance(at, right->position()) ? left : right;
}

cb::Routine passengerscontrol::MoveTowordCar(cb::SceneObject* car) {
  ArrivedCar = carOn(car);
  CurrentState = CharaterState::Walk;
  if (auto* a = anim.get()) {
    a->setTrigger("walk");
    // A rider's graph walks by its speed parameter rather than by a trigger.
    if (a->hasParameter("Forward")) a->setFloat("Forward", 1);
  }
  // The door is chosen once, before the first step, so the passenger cannot switch doors on the
  // way.
  cb::Ref<cb::SceneObject> door = CheckNearDoor(ArrivedCar.get());
  while (true) {
    cb::SceneObject* d = door.get();
    if (!d) co_return;  // the car went away
    cb::SceneObject& self = object();
    // The step is a fixed length, not scaled by elapsed time, so the pace depends on how often the
    // wait resumes.
    self.setPosition(moveTowards(self.position(), d->position(), kStep));
    face(self, d->position());
    co_await cb::waitSeconds(kStepSeconds);
    if (!door) co_return;
    // Checked after the step, so at least one step is taken. From 1.25 m away the walk ends after
    // three steps, at 0.95 m. The distance includes any height difference.
    if (glm::distance(object().position(), door->position()) < kAtDoor) {
      if (auto* a = anim.get()) {
        if (a->hasParameter("Forward")) a->setFloat("Forward", 0);
        else a->play("idle");
      }
      co_return;
    }
  }
}

void passengerscontrol::onTriggerEnter(cb::Collider& other) {
  if (other.object().tag != "doors") return;
  // The trigger is set only while stopmove is false; raising the flag then makes further door
  // contacts do nothing.
  if (!stopmove)
    if (auto* a = anim.get()) a->setTrigger("stopwalk");
  stopmove = true;
}

void passengerscontrol::OpenDoor() {
  if (auto* gm = GamePlayController::gm.get())
    if (auto* source = gm->aa.get(); source && gm->dooropen) source->playOneShot(gm->dooropen);
  if (CarComponent* car = carOn(ArrivedCar ? &ArrivedCar->object() : nullptr))
    if (cb::SceneObject* door = car->LeftDoor.get())
      if (auto* doorAnim = door->get<cb::Animator>()) {
        doorAnim->setEnabled(true);
        // A door without a seating animation of its own opens as it does for any rider.
        doorAnim->setTrigger(doorAnim->hasParameter("Sitting") ? "Sitting" : "open");
      }
  startRoutine(Sitting());
  if (auto* a = agent.get()) a->setEnabled(false);
}

cb::Routine passengerscontrol::Sitting() {
  if (auto* a = agent.get()) a->setEnabled(false);
  // Cleared before the timer is set, so a flag left from an earlier ride does not end the slide at
  // once.
  sitting = false;
  CarComponent* car = ArrivedCar.get();
  if (car && car->LeftDoor && car->LeftDoor->parent())
    face(object(), car->LeftDoor->parent()->position());
  // The timer also covers the one-second wait below, which leaves about three seconds for the
  // slide.
  invoke("DropPointSet", kSeatedAfter);
  co_await cb::waitSeconds(1);
  while (!sitting) {
    CarComponent* c = ArrivedCar.get();
    cb::SceneObject* seat = c ? c->RightSitPosition.get() : nullptr;
    if (!seat) co_return;
    // Covers a share of the remaining distance, so the slide slows near the seat: a frame of 0.02
    // s moves it 6% of the way. The clamp stops a frame longer than a third of a second from
    // overshooting.
    const float t = std::clamp(3.0f * static_cast<float>(time().deltaTime), 0.0f, 1.0f);
    cb::SceneObject& self = object();
    self.setPosition(glm::mix(self.position(), seat->position(), t));
    co_await cb::waitSeconds(kStepSeconds);
  }
}

void passengerscontrol::DropPointSet() { sitting = true; }

void passengerscontrol::describe(cb::Fields& f) {
  f.field("agent", agent);
  f.field("stopmove", stopmove);
  f.field("anim", anim);
  // The enum passes through an int and is written back, so a value changed by `f` reaches
  // CurrentState.
  int state = static_cast<int>(CurrentState);
  f.field("CurrentState", state);
  CurrentState = static_cast<CharaterState>(state);
  f.field("ArrivedCar", ArrivedCar);
  f.field("sitting", sitting);
}

void passengerscontrol::operations(cb::Operations& ops) {
  ops.add("OpenDoor", &passengerscontrol::OpenDoor);
  ops.add("Sitting", &passengerscontrol::Sitting);
  ops.add("DropPointSet", &passengerscontrol::DropPointSet);
}

}  // namespace game
