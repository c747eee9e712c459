#pragma once
// The rider's animator graph, on layer 0:
//   "Idle" <-> "Walk"                  by "Forward" (walking above 0.1)
//   "Drive Car Left" / "Drive Car Right"  opening the door, played by the boarding rider (or taken
//                                      from a standing state when "DriveCarLeft"/"DriveCarRight" is
//                                      set)
//   -> "Climb In" (CarStatus 2) -> "Close Inside" (3) -> "Sit Down" (4) -> "Get Out" (5)
//   -> "Close Outside" (6) -> back to "Idle" when it ends with both DriveCar bools false.
// Each clip is long enough for the rider and the door to reach their targets at the boarding
// step speeds: the walk to the seat (2 m/s from 30 % of "Climb In") covers 3 m, the door swings of
// each clip cover at least 110 degrees.

#include "engine/anim/animator_controller.hpp"

namespace game {

namespace riderclip {
inline constexpr float kOpenDoor = 1.6f;
inline constexpr float kClimbIn = 2.4f;
inline constexpr float kCloseInside = 1.4f;
inline constexpr float kSitDown = 1.0f;
inline constexpr float kGetOut = 2.5f;
inline constexpr float kCloseOutside = 1.6f;
}  // namespace riderclip

// One controller shared by every rider.
cb::ControllerPtr riderController();

}  // namespace game
