/*
 * Copies only the position, leaving rotation alone; with the reference unset the object stays put.
 */
#include "game/level/set_positioning.hpp"

namespace game {

void setposiotning::awake() {
  if (cb::SceneObject* o = orginalpasserger.get()) object().setPosition(o->position());
}

void setposiotning::describe(cb::Fields& f) { f.field("orginalpasserger", orginalpasserger); }

}  // namespace game
