/*
 * Runs the kerb zone from the physics trigger callbacks. A stay by a kit car or kit bike leads
 * through EnterintoCar to a delayed routine that calls the rider, and `timer` links the three
 * callbacks: the stay raises it, the exit clears it, and the routine tests it after its wait. With
 * no rider set, enter and exit only show and hide the popup and halt the vehicle. Two button
 * operations open the web address and swap the driver's view for the waiting camera.
 */
#include "game/freeroam/waiting_point.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/device/device.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigid_body.hpp"
#include "game/freeroam/ai_waiting.hpp"
#include "game/level/car_component.hpp"
#include "packages/vehiclekit/kit_bike_points.hpp"
#include "packages/vehiclekit/kit_car_controller.hpp"
#include "packages/vehiclekit/kit_game_manager.hpp"
#include "packages/vehiclekit/kit_traffic_vehicle.hpp"

namespace game {

bool WaitingPoint::isKitCar(const cb::SceneObject& root) {
  return root.get<CarComponent>() && root.get<cb::KitCarController>() &&
         root.get<cb::KitTrafficVehicle>();
}

namespace {

// A kit bike brings its riders' points and its traffic status.
bool isKitBike(const cb::SceneObject& root) {
  return root.get<cb::KitBikePoints>() && root.get<cb::KitTrafficVehicle>();
}

}  // namespace

void WaitingPoint::onTriggerEnter(cb::Collider& other) {
  cb::SceneObject& o = other.object();
  if (!Customer && o.tag == "Vehicle") {
    if (cb::SceneObject* p = popup.get()) p->setActive(true);
    // The body is looked up exactly two levels above the collider's object. A collider nested less
    // deeply still shows the popup, but nothing is stopped.
    cb::SceneObject* grand = o.parent() ? o.parent()->parent() : nullptr;
    if (auto* body = grand ? grand->get<cb::RigidBody>() : nullptr) body->setVelocity(glm::vec3(0));
  }
  WhenPlayerSeat.invoke();
}

void WaitingPoint::onTriggerStay(cb::Collider& other) {
  cb::SceneObject& o = other.object();
  // A non-zero `timer` makes later stay calls return, so one visit starts one wait: the first stay
  // takes it from 0 to 1, and the next ones stop here until an exit resets it.
  if (o.tag != "Vehicle" || !Customer || timer != 0) return;
  cb::SceneObject* root = o.root();
  if (isKitCar(*root) || isKitBike(*root)) EnterintoCar(o);
}

void WaitingPoint::EnterintoCar(cb::SceneObject& other) {
  ++timer;
  // The routine holds a Ref rather than a plain reference, because the vehicle may be destroyed
  // during the wait and has to be tested afterwards.
  startRoutine(callCustomerLater(&other));
}

cb::Routine WaitingPoint::callCustomerLater(cb::Ref<cb::SceneObject> vehicle) {
  co_await cb::waitSeconds(kWaitSeconds);
  // A vehicle gone in the meantime takes nobody.
  if (timer != 0 && vehicle && Customer) Customer->TriggerCall(*vehicle.get());
}

void WaitingPoint::onTriggerExit(cb::Collider& other) {
  timer = 0;
  if (!Customer && other.object().tag == "Vehicle") {
    if (cb::SceneObject* p = popup.get()) p->setActive(false);
  }
}

void WaitingPoint::website() { cb::Device::get().openUrl(websiteAddress); }

void WaitingPoint::websit2() {
  if (auto* kit = findSingle<cb::KitGameManager>()) kit->getOutOfVehicle();
  // The waiting camera goes on before the driver's goes off, so with both set there is no moment
  // without one.
  if (cb::SceneObject* c = WaitingCam.get()) c->setActive(true);
  if (cb::SceneObject* c = DriverCam.get()) c->setActive(false);
  cb::logDebug("working");
}

void WaitingPoint::describe(cb::Fields& f) {
  f.field("Customer", Customer);
  f.field("timer", timer);
  f.field("popup", popup);
  f.field("WaitingCam", WaitingCam);
  f.field("DriverCam", DriverCam);
  f.field("websiteAddress", websiteAddress);
}

void WaitingPoint::operations(cb::Operations& ops) {
  ops.add("website", &WaitingPoint::website);
  ops.add("websit2", &WaitingPoint::websit2);
}

}  // namespace game
