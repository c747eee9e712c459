#pragma once
// The barrier arm's animator: the trigger "open" swings the child "Pivot" up about its local z,
// "close" swings it back down. An arm closing when "open" comes turns back up from where it is.
// Pending triggers of the other kind are cleared as a swing starts, so a "close" fired while
// the arm is down (as every barrier does at start) does not drop a later opening at once.

#include "engine/anim/animator_controller.hpp"

namespace game {

inline constexpr float kBarrierUpAngle = 85.0f;  // degrees about the pivot's z, 0 is down
inline constexpr float kBarrierSwingSeconds = 1.2f;

cb::ControllerPtr barrierArmController();

}  // namespace game
