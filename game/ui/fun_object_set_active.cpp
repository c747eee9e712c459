/*
 * Switches the behaviour's own object on or off through two operations registered by name, so
 * callers need no code reference to it.
 */
#include "game/ui/fun_object_set_active.hpp"

#include "engine/core/scene_object.hpp"

namespace game {

void FunObjectSetActive::operations(cb::Operations& ops) {
  ops.add("SetActiveTrue", &FunObjectSetActive::SetActiveTrue);
  ops.add("SetActiveFalse", &FunObjectSetActive::SetActiveFalse);
}

void FunObjectSetActive::SetActiveTrue() { object().setActive(true); }
void FunObjectSetActive::SetActiveFalse() { object().setActive(false); }

}  // namespace game
