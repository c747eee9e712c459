/*
 * Maps one status onto the car's engine, keyboard and drive input. A status change goes through
 * apply(), which sets the switches once, while read() works out the commands each time it is
 * asked. Writing status directly skips apply().
 */
#include "packages/vehiclekit/kit_traffic_vehicle.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace cb {

void KitTrafficVehicle::setStatus(KitVehicleStatus s) {
  // Before start() even an unchanged status is applied.
  if (s == status && started()) return;
  status = s;
  apply();
}

void KitTrafficVehicle::start() { apply(); }

// Only the player-driven car listens to the keyboard; an empty one holds its handbrake (read()).
void KitTrafficVehicle::apply() {
  auto* car = object().get<VehicleController>();
  // A bike has no VehicleController, so for it only the status changes.
  if (!car) return;
  if (attachedVehicle() != car) attachTo(car);
  car->keyboardInput = status == KitVehicleStatus::PlayerDriven;
  car->isPlayerVehicle = status == KitVehicleStatus::PlayerDriven;
  if (car->isPlayerVehicle) car->makeActivePlayer();
  if (engineOn()) {
    car->startEngine();
  } else {
    car->stopEngine();
  }
}

DriveInput KitTrafficVehicle::read() {
  DriveInput in;
  if (status == KitVehicleStatus::Parked || status == KitVehicleStatus::EmptyEngineOn) {
    in.handbrake = true;
    in.brake = 0.3f;
    return in;
  }
  // An empty route must leave here, as the clamp and the modulo below need at least one point.
  if (status != KitVehicleStatus::AIDriven || route.empty()) return in;
  auto* car = object().get<VehicleController>();
  const SceneObject& self = object();
  glm::vec3 p = self.position();
  // route is public and may have become shorter since the last call.
  next_ = std::clamp(next_, 0, static_cast<int>(route.size()) - 1);
  glm::vec3 to = route[static_cast<std::size_t>(next_)] - p;
  to.y = 0;
  if (glm::length(to) < pointReached) {
    next_ = (next_ + 1) % static_cast<int>(route.size());
    to = route[static_cast<std::size_t>(next_)] - p;
    to.y = 0;
  }
  const glm::vec3 local = self.inverseTransformDirection(to);
  // The floor on z treats a point behind as nearly 90 degrees to the side, which gives full
  // steering.
  const float heading = std::atan2(local.x, std::max(local.z, 0.01f));
  in.steer = std::clamp(heading * 2.0f, -1.0f, 1.0f);
  const float speed = car ? car->forwardSpeed() : 0;
  // Full steering halves the target: 8 m/s becomes 4.
  const float wanted = cruiseSpeed * (1.0f - 0.5f * std::abs(in.steer));
  if (speed < wanted) {
    // With 8 wanted, 7 m/s gives throttle 0.4, and 9 m/s gives brake 0.3 below.
    in.throttle = std::clamp((wanted - speed) * 0.4f, 0.0f, 1.0f);
  } else {
    in.brake = std::clamp((speed - wanted) * 0.3f, 0.0f, 0.6f);
  }
  return in;
}

void KitTrafficVehicle::describe(Fields& f) {
  f.field("status", status);
  f.field("cruiseSpeed", cruiseSpeed);
  f.field("pointReached", pointReached);
}

void KitTrafficVehicle::operations(Operations& ops) {
  ops.add("setPlayerDriven", &KitTrafficVehicle::setPlayerDriven);
  ops.add("setEmptyEngineOn", &KitTrafficVehicle::setEmptyEngineOn);
}

}  // namespace cb
