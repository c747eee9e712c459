/*
 * Runs the switch between walking and driving, with controlMode as the state that the cameras,
 * controls and key handling follow. While on foot, update() looks for a vehicle, keeps the prompt
 * in step and waits for the get-in key; otherwise it waits for the get-out key. Each switch seats
 * or frees the character, changes the vehicle's status and swaps the cameras, and calls
 * showControls() last because that reads controlMode. The driver's door is closed by a delayed
 * call, which finds its car through vehicle_.
 */
#include "packages/vehiclekit/kit_game_manager.hpp"

#include <limits>

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigid_body.hpp"
#include "packages/vehiclekit/kit_bike_controller.hpp"
#include "packages/vehiclekit/kit_bike_points.hpp"
#include "packages/vehiclekit/kit_car_controller.hpp"
#include "packages/vehiclekit/kit_character_controller.hpp"
#include "packages/vehiclekit/kit_traffic_vehicle.hpp"
#include "packages/vehiclekit/kit_vehicle_camera.hpp"

namespace cb {

KitTrafficVehicle* KitGameManager::nearestVehicle() const {
  KitCharacterController* c = character.get();
  if (!c) return nullptr;
  const glm::vec3 at = c->object().position();
  KitTrafficVehicle* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (KitTrafficVehicle* v : engine().findObjectsOfType<KitTrafficVehicle>()) {
    // Only an empty vehicle of the kit, a car or a bike, takes a driver.
    if (v->status == KitVehicleStatus::AIDriven || v->playerDriven()) continue;
    SceneObject& o = v->object();
    if (!o.get<KitCarController>() && !o.get<KitBikeController>()) continue;
    const float d = glm::distance(o.position(), at);
    // The limit itself still counts as in reach. The strict comparison after it keeps the first
    // vehicle found when two are equally near.
    if (d <= enterDistance && d < bestDistance) {
      best = v;
      bestDistance = d;
    }
  }
  return best;
}

void KitGameManager::showGetInPrompt(bool shown) {
  // Kept even when no prompt object is set, since update() compares against it to act only on
  // changes.
  promptShown_ = shown;
  if (SceneObject* p = getInPrompt.get()) p->setActive(shown);
}

void KitGameManager::enablePlayerCamera(bool on) {
  if (SceneObject* p = playerCamera.get()) p->setActive(on);
}

void KitGameManager::enableVehicleCamera(bool on) {
  if (KitVehicleCamera* v = vehicleCamera.get()) v->object().setActive(on);
}

// A null seat means standing up. The caller then has to place the character, as this only detaches
// it.
void KitGameManager::seatCharacter(SceneObject* seat) {
  KitCharacterController* c = character.get();
  if (!c) return;
  SceneObject& body = c->object();
  const bool seated = seat != nullptr;
  c->setEnabled(!seated);
  if (auto* rb = body.get<RigidBody>()) {
    // Cleared before the body turns kinematic, so it brings no old walking speed along when it is
    // freed.
    if (seated) rb->setVelocity(glm::vec3(0));
    rb->setKinematic(seated);
  }
  // Off while seated, so the character's own colliders don't collide with the vehicle around it.
  for (Collider* col : body.getAllInChildren<Collider>()) col->setEnabled(!seated);
  if (seated) {
    body.setParent(seat, false);
    // The seat's origin and axes become the character's, so a seat object has to be placed where
    // the character's own origin belongs.
    body.setLocalPosition(glm::vec3(0));
    body.setLocalRotation(glm::quat(1, 0, 0, 0));
  } else {
    body.setParent(nullptr, true);
  }
  if (Animator* a = body.get<Animator>(); a && a->hasParameter(seatedBool))
    a->setBool(seatedBool, seated);
}

bool KitGameManager::getIntoVehicle(KitTrafficVehicle& v) {
  // Refuses while already driving; the player has to get out before changing vehicles.
  if (playerDriving() || !character) return false;
  SceneObject& o = v.object();
  auto* car = o.get<KitCarController>();
  auto* bike = o.get<KitBikeController>();
  auto* points = o.get<KitBikePoints>();
  if (!car && !bike) return false;
  if (car) {
    car->openDoor(0);
    car->playOpenDoorSound();
    invoke("closeDriverDoor", 0.7);
    seatCharacter(car->driverSeat.get());
    controlMode = KitControlMode::InCar;
  } else {
    seatCharacter(bike->driverSeat.get());
    controlMode = KitControlMode::OnBike;
  }
  // Set well before the delayed door call runs, which looks the car up here.
  vehicle_ = &v;
  v.setPlayerDriven();
  showGetInPrompt(false);
  enablePlayerCamera(false);
  if (KitVehicleCamera* cam = vehicleCamera.get()) {
    if (points) {
      // Views and framing go in before setTarget(), whose snap then already uses the new framing.
      cam->views = points->cameraViews;
      cam->setView(points->cameraDistance, points->cameraHeight, points->cameraAngle);
    } else {
      cam->views.clear();  // a car has the one framing; the bike's views stay with the bike
      cam->setView(7, 2.6f, 4);
    }
    enableVehicleCamera(true);
    cam->setTarget(&o);
  }
  showControls();
  return true;
}

void KitGameManager::getIntoNearest() {
  if (KitTrafficVehicle* v = nearestVehicle()) getIntoVehicle(*v);
}

void KitGameManager::closeDriverDoor() {
  // vehicle_ is not cleared on getting out, so the door still closes behind a driver who has left.
  // The reference is looked up again here because the vehicle may be gone after the delay.
  if (KitTrafficVehicle* v = vehicle_.get()) {
    if (auto* car = v->object().get<KitCarController>()) {
      car->closeDoor(0);
      car->playCloseDoorSound();
    }
  }
}

void KitGameManager::getOutOfVehicle() {
  if (!playerDriving()) return;
  KitTrafficVehicle* v = vehicle_.get();
  SceneObject* exit = nullptr;
  if (v) {
    v->setEmptyEngineOn();
    if (auto* car = v->object().get<KitCarController>()) {
      car->openDoor(0);
      car->playOpenDoorSound();
      invoke("closeDriverDoor", 0.7);
      exit = car->exitPoint.get();
    } else if (auto* bike = v->object().get<KitBikeController>()) {
      exit = bike->exitPoint.get();
    }
  }
  // Without an exit point the player is put 1.4 to the vehicle's left, or at the world origin if
  // the vehicle no longer exists.
  const glm::vec3 fallback = v ? v->object().position() - v->object().right() * 1.4f : glm::vec3(0);
  // Has to come before the placement below: it detaches the character from the seat, which would
  // otherwise still carry it.
  seatCharacter(nullptr);
  if (KitCharacterController* c = character.get()) {
    SceneObject& body = c->object();
    const glm::vec3 at = exit ? exit->position() : fallback;
    const glm::vec3 f = v ? v->object().forward() : glm::vec3(0, 0, 1);
    // quatLookAt aims -Z along its direction, while forward here is +Z, hence the minus. Height is
    // dropped to keep the character upright, and the tiny z avoids normalizing a zero vector: a
    // vehicle pointing straight up, (0, 1, 0), gives (0, 0, 1).
    body.setPositionAndRotation(
        {at.x, at.y, at.z},
        glm::quatLookAt(-glm::normalize(glm::vec3(f.x, 0, f.z) + glm::vec3(0, 0, 1e-4f)),
                        glm::vec3(0, 1, 0)));
  }
  controlMode = KitControlMode::OnFoot;
  enableVehicleCamera(false);
  enablePlayerCamera(true);
  showControls();
}

void KitGameManager::showControls() {
  const bool driving = playerDriving();
  if (SceneObject* o = getOutButton.get()) o->setActive(driving);
  if (SceneObject* o = walkingControls.get()) o->setActive(!driving);
  // Tests for the car rather than for driving, so these controls stay hidden on a bike.
  if (SceneObject* o = drivingControls.get()) o->setActive(controlMode == KitControlMode::InCar);
}

void KitGameManager::start() {
  // Follows controlMode, which is a described field and so need not be OnFoot at the start.
  enableVehicleCamera(playerDriving());
  enablePlayerCamera(!playerDriving());
  showGetInPrompt(false);
  showControls();
}

void KitGameManager::update() {
  Input& in = Input::get();
  if (in.touchCount() > 0) inputMode = KitInputMode::Touch;
  if (!playerDriving()) {
    KitTrafficVehicle* near = nearestVehicle();
    // Touches the prompt only when its state changes, not on each frame.
    if ((near != nullptr) != promptShown_) showGetInPrompt(near != nullptr);
    if (near && !getInKey.empty() && in.keyDown(getInKey)) {
      inputMode = KitInputMode::Keyboard;
      getIntoVehicle(*near);
    }
  } else if (!getOutKey.empty() && in.keyDown(getOutKey)) {
    inputMode = KitInputMode::Keyboard;
    getOutOfVehicle();
  }
}

void KitGameManager::describe(Fields& f) {
  f.field("controlMode", controlMode);
  f.field("inputMode", inputMode);
  f.field("character", character);
  f.field("playerCamera", playerCamera);
  f.field("vehicleCamera", vehicleCamera);
  f.field("getInPrompt", getInPrompt);
  f.field("getOutButton", getOutButton);
  f.field("enterDistance", enterDistance);
  f.field("getInKey", getInKey);
  f.field("getOutKey", getOutKey);
}

void KitGameManager::operations(Operations& ops) {
  ops.add("getIntoNearest", &KitGameManager::getIntoNearest);
  ops.add("getOutOfVehicle", &KitGameManager::getOutOfVehicle);
  // The same name is passed to invoke() as a string, so the two must change together.
  ops.add("closeDriverDoor", &KitGameManager::closeDriverDoor);
}

}  // namespace cb
