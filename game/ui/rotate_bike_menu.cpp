/*
 * Picks one axis from the flags and turns the object about it by a time-scaled angle.
 */
#include "game/ui/rotate_bike_menu.hpp"

#include "engine/core/time.hpp"
#include "game/ui/turn.hpp"

namespace game {

void rotateBikeMenu::fixedUpdate() {
  // With yy and zz both set the axis is 1; with no flag set, -1 means no turn.
  const int axis = xx ? 0 : yy ? 1 : zz ? 2 : -1;
  if (axis < 0) return;
  const float degrees = speed * static_cast<float>(time().deltaTime);
  if (forword) turnAboutOwnAxis(object(), axis, -degrees);
  else if (reverse) turnAboutOwnAxis(object(), axis, degrees);
}

void rotateBikeMenu::describe(cb::Fields& f) {
  f.field("speed", speed);
  f.field("xx", xx);
  f.field("yy", yy);
  f.field("zz", zz);
  f.field("reverse", reverse);
  f.field("forword", forword);
}

}  // namespace game
