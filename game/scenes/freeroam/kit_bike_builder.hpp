#pragma once
// A kit bike for free roaming: a low-poly scooter on an upright body, ridden by the kit's bike
// controller, with its traffic status and the points riders use: the driver's seat at the front
// of the saddle, the pillion seat behind (where a waiting rider sits) and the handle point on its
// right where that rider stands to get on. Its collider is tagged "Vehicle" at "Colliders/Body".

#include <glm/glm.hpp>

#include "engine/core/scene.hpp"
#include "packages/vehiclekit/kit_bike_controller.hpp"
#include "packages/vehiclekit/kit_bike_points.hpp"
#include "packages/vehiclekit/kit_traffic_vehicle.hpp"

namespace game {

struct KitBikeObjects {
  cb::Ref<cb::SceneObject> root;
  cb::Ref<cb::KitBikeController> bike;
  cb::Ref<cb::KitBikePoints> points;
  cb::Ref<cb::KitTrafficVehicle> traffic;
};

KitBikeObjects buildKitBike(cb::Scene& scene, glm::vec3 at, float yawDegrees, glm::vec4 paint);

}  // namespace game
