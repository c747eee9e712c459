#include "game/level/customer_pick_up.hpp"

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigid_body.hpp"

namespace game {

void CustomerPickUp::start() { Getting_Into_Car = object().getInParent<GettingIntoCar>(); }

void CustomerPickUp::onTriggerEnter(cb::Collider& other) {
  if (other.object().tag != "Player") return;
  GettingIntoCar* rider = Getting_Into_Car.get();
  // The zone rides along with the rider into the car: a rider already getting in (or seated)
  // must not pick a side again nor freeze the car it sits in.
  if (rider && rider->playerCarStatus != PlayerCarStatus::Idle) return;
  CarComponent* car = rider ? rider->carComponents.get() : nullptr;
  if (!car) {
    if (!warned_)
      cb::logWarning("CustomerPickUp on " + object().name + ": the rider has no car to get into");
    warned_ = true;
    return;
  }
  car->CheckNearDoor(&rider->object());
  rider->gettingOnCar = true;
  if (auto* body = other.object().root()->get<cb::RigidBody>()) body->setKinematic(true);
}

void CustomerPickUp::describe(cb::Fields& f) { f.field("Getting_Into_Car", Getting_Into_Car); }

}  // namespace game
