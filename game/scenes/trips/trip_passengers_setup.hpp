#pragma once
// The trip passengers in the gameplay scene: ten pick-up points on the pavements, each with its
// post, its passenger (child 1) and the point the cut-scene camera records (child 2), and ten
// drop points with a beacon; all away from the rider trip's bays and the bus stops, so the
// level's own trip and stops stay as they are. The manager chooses which pick-up points are on.

#include <cstdint>

#include "engine/core/scene.hpp"
#include "game/level/smooth_flow.hpp"
#include "game/scenes/city_plan.hpp"
#include "game/trips/passenger_boarding_watch.hpp"
#include "game/trips/passengersmanager.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace game::trips {

struct TripPassengerObjects {
  cb::Ref<passengersmanager> manager;
  cb::Ref<PassengerBoardingWatch> watch;
};

TripPassengerObjects placeTripPassengers(cb::Scene& s, const CityPlan& plan,
                                         SmoothFlow* cutSceneCamera, cb::VehicleController& bus,
                                         std::uint32_t seed);

}  // namespace game::trips
