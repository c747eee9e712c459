#include "game/level/getting_into_car.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/rigid_body.hpp"
#include "game/level/level_positions.hpp"
#include "game/level/pathway.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace game {

namespace {

// Squared distance under which the rider stands on the handle point when getting out: 0.00001.
constexpr float kAtHandleSquared = 9.99999944e-11f;

}  // namespace

glm::vec3 GettingIntoCar::moveToward(glm::vec3 from, glm::vec3 to, float maxStep) {
  const float d = glm::distance(from, to);
  if (d == 0 || d <= maxStep) return to;
  return from + (to - from) / d * maxStep;
}

float GettingIntoCar::approachTimeFor(float distance) { return distance / 1.2f + 10.0f; }

glm::quat GettingIntoCar::turnToward(glm::quat from, glm::quat to, float maxDegrees) {
  const float dot = std::min(std::abs(glm::dot(from, to)), 1.0f);
  const float angle = glm::degrees(2.0f * std::acos(dot));
  if (angle == 0) return to;
  const float t = std::min(1.0f, maxDegrees / angle);
  return t >= 1 ? to : glm::slerp(from, to, t);
}

void GettingIntoCar::restartState() {
  cb::Animator* a = m_Animator.get();
  if (!a) return;
  const cb::AnimatorStateInfo info = a->currentStateInfo(0);
  if (info.stateIndex >= 0) a->play(std::string(info.name), 0, 0);
}

void GettingIntoCar::setStatus(PlayerCarStatus stage) {
  if (cb::Animator* a = m_Animator.get()) a->setFloat("CarStatus", static_cast<float>(stage));
}

void GettingIntoCar::turnDoor(const glm::quat& target, float degreesPerSecond) {
  CarComponent* car = carComponents.get();
  cb::SceneObject* d = car ? car->door.get() : nullptr;
  if (!d) return;
  d->setLocalRotation(turnToward(d->localRotation(), target, degreesPerSecond * dt()));
}

float GettingIntoCar::dt() const { return static_cast<float>(time().deltaTime); }

bool GettingIntoCar::ready(const char* what) {
  CarComponent* car = carComponents.get();
  if (car && car->door && car->handleTrigger && car->sitPoint && m_Animator) return true;
  if (!warned_) {
    cb::logWarning(std::string("GettingIntoCar on ") + object().name + ": cannot " + what +
                   " without a car whose side was chosen and an animator");
    warned_ = true;
  }
  return false;
}

void GettingIntoCar::GetinCar() {
  if (!ready("get in")) return;
  CarComponent& car = *carComponents.get();
  cb::Animator& anim = *m_Animator.get();
  cb::SceneObject& rider = object();
  const float step = dt();
  const float t = anim.currentStateInfo(0).normalizedTime;

  switch (playerCarStatus) {
    case PlayerCarStatus::Idle: {
      anim.setFloat("Forward", 0.5f);
      rider.setParent(car.sitPoint.get(), true);
      const cb::SceneObject& handle = *car.handleTrigger.get();
      const glm::vec3 p0 = rider.position();
      const glm::vec3 h = handle.position();
      // The walk keeps to the ground the rider stands on: a door opening over a raised pavement
      // has its handle at the road's height, below the rider's feet.
      const glm::vec3 level{h.x, p0.y, h.z};
      if (approachLimit_ <= 0) approachLimit_ = approachTimeFor(glm::distance(p0, level));
      approachTime_ += step;
      // Held back from the door (pressed against a kerb, a post, the bus), the rider steps up to
      // it once the walk has taken more than its fair time.
      const bool heldBack = approachTime_ > approachLimit_;
      if (heldBack) {
        cb::logDebug("GettingIntoCar on " + object().name + ": held back from the door, steps up");
        rider.setPosition(h);
      } else {
        rider.setPosition(moveToward(p0, level, 1.2f * step));
      }
      rider.setRotation(turnToward(rider.rotation(), handle.rotation(), 250 * step));
      if (heldBack || glm::distance(p0, level) < 0.1f) {
        approachTime_ = approachLimit_ = 0;
        restartState();
        setStatus(PlayerCarStatus::OpenDoor);
        anim.setBool("DriveCar" + car.CharraterAnim, true);
        anim.play("Drive Car " + car.CharraterAnim, 0, 0);
        if (auto* c = rider.get<cb::Collider>()) c->setEnabled(false);
        if (auto* body = rider.get<cb::RigidBody>()) body->setKinematic(true);
        playerCarStatus = PlayerCarStatus::OpenDoor;
      }
      break;
    }
    case PlayerCarStatus::OpenDoor:
      if (t >= 1) {
        enter(PlayerCarStatus::inCar);
      } else if (t > 0.6f) {
        turnDoor(car.DoorOpenAngle, 300);
      }
      break;
    case PlayerCarStatus::inCar:
      car.driving = false;
      cb::logDebug("getting in: " + std::to_string(t));
      if (t >= 1) {
        enter(PlayerCarStatus::RollDoor);
      } else if (t > 0.3f) {
        rider.setPosition(moveToward(rider.position(), car.sitPoint->position(), 2 * step));
        rider.setLocalRotation(
            turnToward(rider.localRotation(), glm::quat(1, 0, 0, 0), 200 * step));
      }
      break;
    case PlayerCarStatus::RollDoor:
      if (t >= 1) {
        enter(PlayerCarStatus::Sit);
      } else if (t > 0.5f) {
        turnDoor(car.DoorCloseAngle, 250);
        rider.setLocalRotation(
            turnToward(rider.localRotation(), glm::quat(1, 0, 0, 0), 200 * step));
      }
      break;
    case PlayerCarStatus::Sit:
      if (t >= 1) seated(car);
      break;
    default:
      break;
  }
}

void GettingIntoCar::enter(PlayerCarStatus stage) {
  setStatus(stage);
  restartState();
  playerCarStatus = stage;
}

void GettingIntoCar::seated(CarComponent& car) {
  cb::SceneObject& vehicle = car.object();
  if (auto* body = vehicle.get<cb::RigidBody>()) body->setKinematic(false);
  if (auto* controller = vehicle.get<cb::VehicleController>()) controller->killOrStartEngine();
  gettingOnCar = false;

  // The ride to the drop point: its arrows, and the camera flight that shows it.
  PassengerData* record = LevelPositions::currentRider();
  cb::SceneObject* start = record ? record->StartPoint.get() : nullptr;
  cb::SceneObject* drop = record ? record->DropPoint.get() : nullptr;
  if (start && drop && start->childCount() > 2 && drop->childCount() > 2 && Pathway::This) {
    startRoutine(Pathway::This->DrawPath(start->child(2)->position(), drop->child(2)->position()));
  } else if (!warned_) {
    cb::logWarning("GettingIntoCar on " + object().name +
                   ": no trip rider with pick-up and drop points to guide to");
    warned_ = true;
  }
  if (start) start->setActive(false);
  if (LevelPositions* level = LevelPositions::This.get()) level->StartCutScene();
}

glm::vec3 GettingIntoCar::groundAtDoor(const CarComponent& car, glm::vec3 handle) const {
  cb::PhysicsSystem* physics = cb::PhysicsSystem::of(engine());
  if (!physics) return handle;
  // The handle sits at the road's height; a door opening over a raised pavement lets the rider
  // step out onto the pavement's top rather than into the kerb. Lower ground than a kerb's
  // height above the handle (the road under a bus settled on its springs) leaves it as it is.
  constexpr float kAbove = 0.5f, kKerbAtLeast = 0.05f;
  const auto hit = physics->raycast(handle + glm::vec3(0, kAbove, 0), {0, -1, 0}, kAbove);
  if (!hit || !hit->collider || hit->point.y < handle.y + kKerbAtLeast) return handle;
  if (hit->collider->object().root() == car.object().root()) return handle;
  return {handle.x, hit->point.y, handle.z};
}

void GettingIntoCar::ReachedToPoint() {
  CarComponent* car = carComponents.get();
  if (!car || !car->handleTrigger || !m_Animator) {
    ready("get out");
    return;
  }
  setStatus(PlayerCarStatus::OutCar);
  restartState();
  playerCarStatus = PlayerCarStatus::OutCar;
  doortriggerpos = groundAtDoor(*car, car->handleTrigger->position());
  doorrotation = car->handleTrigger->rotation();
  gettingOutCar = true;
}

void GettingIntoCar::GetOutOfCar() {
  if (!ready("get out")) return;
  CarComponent& car = *carComponents.get();
  cb::Animator& anim = *m_Animator.get();
  cb::SceneObject& rider = object();
  const float step = dt();
  const float t = anim.currentStateInfo(0).normalizedTime;

  switch (playerCarStatus) {
    case PlayerCarStatus::OutCar: {
      // Where the step put the rider, as the step worked it out: read back through the seat's
      // transform the position is a few hundred-thousandths off far from the origin, so a rider
      // set right on the handle would never count as there.
      glm::vec3 at = rider.position();
      if (t > 0.3f) {
        at = moveToward(at, doortriggerpos, 1.2f * step);
        rider.setPosition(at);
        rider.setRotation(turnToward(rider.rotation(), doorrotation, 150 * step));
      } else if (t > 0.1f) {
        turnDoor(car.DoorOpenAngle, 250);
      }
      const glm::vec3 off = at - doortriggerpos;
      if (glm::dot(off, off) < kAtHandleSquared) enter(PlayerCarStatus::CloseDoor);
      break;
    }
    case PlayerCarStatus::CloseDoor:
      if (t > 0.5f) {
        gettingOutCar = false;
        rider.setEulerAngles({0, rider.eulerAngles().y, 0});
        anim.setFloat("Forward", 0);
      } else if (t > 0.2f) {
        turnDoor(car.DoorCloseAngle, 250);
        anim.setBool("DriveCar" + car.CharraterAnim, false);
      }
      break;
    default:
      break;
  }
}

void GettingIntoCar::start() {
  if (auto* own = object().get<cb::Animator>()) m_Animator = own;
}

// Boarding runs before alighting when both are under way in one frame.
void GettingIntoCar::update() {
  // A walk to the door broken off (the bay let go, the level restarted) starts its clock afresh.
  if (!gettingOnCar) approachTime_ = approachLimit_ = 0;
  if (gettingOnCar) GetinCar();
  if (gettingOutCar) GetOutOfCar();
}

void GettingIntoCar::describe(cb::Fields& f) {
  f.field("carComponents", carComponents);
  f.field("m_Animator", m_Animator);
  f.field("playerCarStatus", playerCarStatus);
  f.field("gettingOnCar", gettingOnCar);
  f.field("gettingOutCar", gettingOutCar);
  f.field("doortriggerpos", doortriggerpos);
  f.field("doorrotation", doorrotation);
}

void GettingIntoCar::operations(cb::Operations& ops) {
  ops.add("ReachedToPoint", &GettingIntoCar::ReachedToPoint);
  ops.add("GetinCar", &GettingIntoCar::GetinCar);
  ops.add("GetOutOfCar", &GettingIntoCar::GetOutOfCar);
}

}  // namespace game
