/*
 * Takes a rider onto and off a vehicle with two stage machines, one for cars and one for bikes.
 * TriggerCall fills the shared references and raises one of two flags; update then runs the
 * matching step each frame until its last stage clears the flag. Stages are timed by the
 * animator's normalized time, so a stage change also replays the current state from zero. The Idle
 * stage is the walk to the handle, and is also where each machine ends up after the rider gets
 * off.
 */
#include "game/freeroam/ai_waiting.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigid_body.hpp"
#include "packages/vehiclekit/kit_bike_controller.hpp"
#include "packages/vehiclekit/kit_bike_points.hpp"
#include "packages/vehiclekit/kit_car_controller.hpp"
#include "packages/vehiclekit/kit_game_manager.hpp"
#include "packages/vehiclekit/kit_traffic_vehicle.hpp"
#include "packages/vehiclekit/kit_vehicle_camera.hpp"

namespace game {

namespace {

constexpr float kWalk = 3;        // m/s, to the handle, the seat and back
constexpr float kTurn = 250;      // degrees per second, in world space
constexpr float kDoorOpen = 300;  // the first swing open
constexpr float kDoor = 250;
// Compared with a squared distance, so the rider has arrived within about 0.00001 m.
constexpr float kAtHandleSquared = 9.99999944e-11f;
// The dot of two unit quaternions is the cosine of half the angle between them, so this allows
// about 0.16 degrees.
constexpr float kFacingDot = 0.999999f;
const glm::vec3 kDoorOpenEuler{0, 45, 0};
const glm::vec3 kDoorShut{0, 0, 0};

}  // namespace

float AIWaiting::dt() const { return static_cast<float>(time().deltaTime); }

// Looked up on each call and possibly null, so callers check it before use.
cb::KitGameManager* AIWaiting::kit() const { return findSingle<cb::KitGameManager>(); }

// While this reference is null, carStep and bikeStep return at once and boarding does not advance.
void AIWaiting::start() { m_Animator = object().get<cb::Animator>(); }

void AIWaiting::update() {
  if (gettingOnCar) {
    carStep();
  } else if (gettingOnBike) {
    bikeStep();
  }
}

// Any part of the vehicle will do, since the components are sought on its root. An object that is
// neither a kit car nor a kit bike changes nothing. Only one flag is left raised, so the two
// machines do not both drive the rider.
void AIWaiting::TriggerCall(cb::SceneObject& other) {
  cb::SceneObject& root = *other.root();
  cb::KitGameManager* manager = kit();
  // Only a car of the kit: a bus has the car points too, but no kit status or door sounds.
  auto* car = root.get<CarComponent>();
  if (car && root.get<cb::KitCarController>() && root.get<cb::KitTrafficVehicle>()) {
    carComponents = car;
    m_AIVehicle = root.get<cb::KitTrafficVehicle>();
    m_VehicleControl = root.get<cb::KitCarController>();
    door = car->door;
    handleTrigger = car->handleTrigger;
    sitPoint = car->sitPoint;
    gettingOnCar = true;
    gettingOnBike = false;
    if (manager) manager->showGetInPrompt(false);
    return;
  }
  auto* bike = root.get<cb::KitBikePoints>();
  if (bike && root.get<cb::KitTrafficVehicle>()) {
    bikeComponents = bike;
    m_AIVehicle = root.get<cb::KitTrafficVehicle>();
    m_BikeControl = root.get<cb::KitBikeController>();
    handleTrigger = bike->handleTrigger;
    sitPoint = bike->sitPoint;
    gettingOnCar = false;
    gettingOnBike = true;
    if (manager) manager->showGetInPrompt(false);
  }
}

void AIWaiting::onTriggerExit(cb::Collider& other) {
  if (other.object().tag != "HandleTrigger") return;
  if (cb::KitGameManager* manager = kit()) manager->showGetInPrompt(false);
}

// Runs on every walking frame, so it looks the body up afresh and does nothing once it is gone.
// Trigger colliders are left as they are.
void AIWaiting::dropBody() {
  cb::SceneObject& rider = object();
  if (auto* body = rider.get<cb::RigidBody>()) engine().destroy(*body);
  // Its collider would otherwise join the vehicle's shape under the seat.
  for (cb::Collider* c : rider.getAll<cb::Collider>())
    if (!c->isTrigger) c->setEnabled(false);
}

// Only false has an effect: it removes the rider's physics body. True does not bring one back.
void AIWaiting::ComponentsStatus(bool active) {
  if (active) return;
  if (auto* body = object().get<cb::RigidBody>()) engine().destroy(*body);
}

// Replays whatever state layer 0 is in from time 0, so that the next stage's thresholds count from
// its own start. A negative state index means there is nothing to replay.
void AIWaiting::restart() {
  cb::Animator* a = m_Animator.get();
  if (!a) return;
  const cb::AnimatorStateInfo info = a->currentStateInfo(0);
  if (info.stateIndex >= 0) a->play(std::string(info.name), 0, 0);
}

// The rate is scaled by the frame time: 300 degrees per second at 0.02 s asks for a 6 degree step.
// A null door is ignored.
void AIWaiting::turnDoor(cb::SceneObject* d, const glm::vec3& euler, float degreesPerSecond) {
  if (!d) return;
  d->setLocalRotation(GettingIntoCar::turnToward(d->localRotation(), cb::eulerToQuat(euler),
                                                 degreesPerSecond * dt()));
}

// The target's world pose is read anew each frame, so the rider keeps heading for a seat or handle
// that moves with its vehicle.
void AIWaiting::moveTo(const cb::SceneObject& target, float turnRate) {
  cb::SceneObject& rider = object();
  rider.setPosition(GettingIntoCar::moveToward(rider.position(), target.position(), kWalk * dt()));
  rider.setRotation(
      GettingIntoCar::turnToward(rider.rotation(), target.rotation(), turnRate * dt()));
}

bool AIWaiting::walkToHandle() {
  cb::SceneObject& rider = object();
  // As a child of the seat the rider is carried along if the vehicle moves. The check avoids
  // setting the same parent every frame.
  if (rider.parent() != sitPoint.get()) rider.setParent(sitPoint.get(), true);
  dropBody();
  const cb::SceneObject& handle = *handleTrigger.get();
  if (cb::Animator* a = m_Animator.get(); a && a->hasParameter("Forward"))
    a->setFloat("Forward", 0.5f);
  // Judged on what the step worked out: read back through the seat's transform a position is a
  // few hundred-thousandths off far from the origin.
  const glm::vec3 at =
      GettingIntoCar::moveToward(rider.position(), handle.position(), kWalk * dt());
  const glm::quat facing =
      GettingIntoCar::turnToward(rider.rotation(), handle.rotation(), kTurn * dt());
  rider.setPosition(at);
  rider.setRotation(facing);
  const glm::vec3 off = at - handle.position();
  // Position and facing must both match. The absolute value is needed because a quaternion and its
  // negative are the same rotation.
  const bool there = glm::dot(off, off) < kAtHandleSquared &&
                     std::abs(glm::dot(facing, handle.rotation())) > kFacingDot;
  // No later stage touches "Forward", so the walk has to be ended here.
  if (there) {
    if (cb::Animator* a = m_Animator.get(); a && a->hasParameter("Forward"))
      a->setFloat("Forward", 0);
  }
  return there;
}

// In keyboard mode the F key held; in touch mode the player no longer driving.
bool AIWaiting::wantsOut() const {
  // Without a manager the rider stays seated.
  cb::KitGameManager* manager = kit();
  if (!manager) return false;
  if (manager->inputMode == cb::KitInputMode::Keyboard) return cb::Input::get().key("F");
  return !manager->playerDriving();
}

// Keeps the heading but drops the pitch and roll taken over from the vehicle: (10, 90, 5) becomes
// (0, 90, 0).
void AIWaiting::standUp() {
  cb::SceneObject& rider = object();
  rider.setParent(nullptr, true);
  rider.setEulerAngles({0, rider.eulerAngles().y, 0});
}

void AIWaiting::carStep() {
  cb::Animator* anim = m_Animator.get();
  if (!anim || !handleTrigger || !sitPoint || !carComponents) return;
  cb::KitGameManager* manager = kit();
  cb::KitCarController* sounds = m_VehicleControl.get();
  // Read once, before the switch: a stage entered in this frame is first judged by its own time in
  // the next one.
  const float t = anim->currentStateInfo(0).normalizedTime;
  // Keeps the animator's number, the replayed animation and the stage in step; changing one alone
  // would leave the next stage timed by an old animation.
  auto status = [&](PlayerCarStatus s) {
    anim->setFloat("CarStatus", static_cast<float>(s));
    restart();
    playerCarStatus = s;
  };

  switch (playerCarStatus) {
    case PlayerCarStatus::Idle:
      if (walkToHandle()) {
        restart();
        anim->setFloat("CarStatus", 1);
        anim->setBool("DriveCar", true);
        // Starts from 0 because OpenDoor measures its progress on this state.
        anim->play("Drive Car", 0, 0);
        if (sounds) sounds->playOpenDoorSound();
        playerCarStatus = PlayerCarStatus::OpenDoor;
      }
      break;
    case PlayerCarStatus::OpenDoor:
      if (t > 0.6f) turnDoor(door.get(), kDoorOpenEuler, kDoorOpen);
      if (t >= 1) status(PlayerCarStatus::inCar);
      break;
    case PlayerCarStatus::inCar:
      carComponents->driving = false;
      if (t > 0.3f) {
        moveTo(*sitPoint.get(), kTurn);
      } else {
        // Identity in local space is the seat's own orientation, as the rider is its child. The
        // rider turns to it first, and is moved to the seat only after 30 percent.
        object().setLocalRotation(GettingIntoCar::turnToward(object().localRotation(),
                                                             glm::quat(1, 0, 0, 0), 500 * dt()));
      }
      if (t >= 1) status(PlayerCarStatus::RollDoor);
      break;
    case PlayerCarStatus::RollDoor:
      if (t > 0.5f) turnDoor(door.get(), kDoorShut, kDoor);
      if (t >= 1) {
        status(PlayerCarStatus::Sit);
        if (sounds) sounds->playCloseDoorSound();
      }
      break;
    case PlayerCarStatus::Sit:
      // Repeated every frame while seated, not just on entry.
      if (manager) {
        manager->enablePlayerCamera(false);
        if (cb::KitVehicleCamera* cam = manager->vehicleCamera.get()) {
          cam->setTarget(handleTrigger->root());
          manager->enableVehicleCamera(true);
        }
      }
      if (m_AIVehicle) m_AIVehicle->setPlayerDriven();
      // The sitting animation must play through before a wish to leave counts.
      if (t >= 1 && wantsOut()) {
        status(PlayerCarStatus::OutCar);
        if (m_AIVehicle) m_AIVehicle->setEmptyEngineOn();
        if (sounds) sounds->playOpenDoorSound();
      }
      break;
    case PlayerCarStatus::OutCar:
      // The door opens between 10 and 30 percent, and the rider moves out after that. In a 2 s
      // animation this is 0.4 s, enough for 100 degrees at kDoor where 45 are needed; below 0.9 s
      // the swing would be cut short.
      if (t > 0.3f) {
        moveTo(*handleTrigger.get(), kTurn);
      } else if (t > 0.1f) {
        turnDoor(door.get(), kDoorOpenEuler, kDoor);
      }
      if (t >= 1) status(PlayerCarStatus::CloseDoor);
      break;
    case PlayerCarStatus::CloseDoor:
      if (manager) {
        manager->enablePlayerCamera(true);
        manager->enableVehicleCamera(false);
      }
      if (t > 0.2f && t <= 0.5f) {
        auto* own = handleTrigger->root()->get<CarComponent>();
        turnDoor(own ? own->door.get() : nullptr, kDoorShut, kDoor);
        anim->setBool("DriveCar", false);
      }
      // Ends at half the animation instead of waiting for all of it. Clearing the flag stops
      // update from stepping, and Idle readies the machine for the next TriggerCall.
      if (t > 0.5f) {
        gettingOnCar = false;
        standUp();
        if (sounds) sounds->playCloseDoorSound();
        playerCarStatus = PlayerCarStatus::Idle;
      }
      break;
  }
}

// Built like carStep, with the same guard and single time reading, but without door stages or
// sounds.
void AIWaiting::bikeStep() {
  cb::Animator* anim = m_Animator.get();
  if (!anim || !handleTrigger || !sitPoint || !bikeComponents) return;
  cb::KitGameManager* manager = kit();
  const float t = anim->currentStateInfo(0).normalizedTime;
  auto status = [&](PlayerBikeStatus s) {
    anim->setFloat("BikeStatus", static_cast<float>(s));
    restart();
    playerBikeStatus = s;
  };

  switch (playerBikeStatus) {
    case PlayerBikeStatus::Idle:
      if (walkToHandle()) {
        restart();
        anim->setFloat("BikeStatus", 1);
        anim->setBool("DriveBike", true);
        anim->play("Drive Bike", 0, 0);
        playerBikeStatus = PlayerBikeStatus::GettingOn;
      }
      break;
    case PlayerBikeStatus::GettingOn:
      bikeComponents->driving = false;
      // The first 40 percent plays on the spot.
      if (t > 0.4f) moveTo(*sitPoint.get(), kTurn);
      if (t >= 1) status(PlayerBikeStatus::Sit);
      break;
    case PlayerBikeStatus::Sit:
      if (manager) {
        manager->enablePlayerCamera(false);
        if (cb::KitVehicleCamera* cam = manager->vehicleCamera.get()) {
          const cb::KitBikePoints& b = *bikeComponents.get();
          // A bike brings its own views, distance, height and angle, while a car sets only the
          // camera's target.
          cam->views = b.cameraViews;
          cam->setView(b.cameraDistance, b.cameraHeight, b.cameraAngle);
          cam->setTarget(handleTrigger->root());
          manager->enableVehicleCamera(true);
        }
      }
      if (m_AIVehicle) m_AIVehicle->setPlayerDriven();
      if (t >= 1 && wantsOut()) {
        status(PlayerBikeStatus::GettingOff);
        if (m_AIVehicle) m_AIVehicle->setEmptyEngineOn();
      }
      break;
    case PlayerBikeStatus::GettingOff:
      if (manager) {
        manager->enablePlayerCamera(true);
        manager->enableVehicleCamera(false);
      }
      // The rider has 40 percent of the animation to reach the handle: in a 2 s one that is 0.8 s,
      // or 2.4 m at kWalk.
      if (t > 0.4f && t <= 0.8f) {
        moveTo(*handleTrigger.get(), kTurn);
        anim->setBool("DriveBike", false);
      }
      if (t > 0.8f) {
        gettingOnBike = false;
        standUp();
        playerBikeStatus = PlayerBikeStatus::Idle;
      }
      break;
  }
}

void AIWaiting::describe(cb::Fields& f) {
  f.field("playerCarStatus", playerCarStatus);
  f.field("playerBikeStatus", playerBikeStatus);
  f.field("gettingOnCar", gettingOnCar);
  f.field("gettingOnBike", gettingOnBike);
  f.field("m_Animator", m_Animator);
  f.field("carComponents", carComponents);
  f.field("handleTrigger", handleTrigger);
  f.field("door", door);
  f.field("sitPoint", sitPoint);
}

void AIWaiting::operations(cb::Operations& ops) {
  ops.add("ComponentsStatus", &AIWaiting::ComponentsStatus);
}

}  // namespace game
