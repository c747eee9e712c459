#pragma once
// A kit car for free roaming: a small low-poly hatchback on the vehicle package's car tuning, with
// the kit's car controller (the driver's door on the left opens through its Animator, the door
// sounds), its traffic status, and the car points a waiting rider uses on the right: the
// passenger door (turned by the rider), the handle point outside it and the passenger seat.
// The body's collider is tagged "Vehicle" two levels below the car ("Colliders/Body").
//
// Frame: +z forward, +x right, origin on the ground under the middle of the car.

#include <glm/glm.hpp>

#include "engine/core/scene.hpp"
#include "game/level/car_component.hpp"
#include "packages/vehicle/vehicle_controller.hpp"
#include "packages/vehiclekit/kit_car_controller.hpp"
#include "packages/vehiclekit/kit_traffic_vehicle.hpp"

namespace game {

struct KitCarObjects {
  cb::Ref<cb::SceneObject> root;
  cb::Ref<cb::VehicleController> vehicle;
  cb::Ref<cb::KitCarController> kit;
  cb::Ref<cb::KitTrafficVehicle> traffic;
  cb::Ref<CarComponent> car;
};

KitCarObjects buildKitCar(cb::Scene& scene, glm::vec3 at, float yawDegrees, glm::vec4 paint);

}  // namespace game
