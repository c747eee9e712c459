#pragma once
// The free-roam people's animator graph (the trip rider's body), on layer 0:
//   "Idle" <-> "Walk" by "Forward"; "Idle"/"Walk" <-> "Sit" by the bool "Seated" (the driver);
//   car: "Drive Car" (open the door, CarStatus 1) -> "Climb In" (2) -> "Close Inside" (3)
//        -> "Sit Down" (4) -> "Get Out" (5) -> "Close Outside" (6) -> "Idle" once "DriveCar" is
//        off;
//   bike: "Drive Bike" (swing a leg over, BikeStatus 1) -> "Ride" (2) -> "Get Off" (3) -> "Idle"
//        once "DriveBike" is off.

#include "engine/anim/animator_controller.hpp"

namespace game {

// One controller shared by every free-roam person.
cb::ControllerPtr freeRoamPersonController();

}  // namespace game
