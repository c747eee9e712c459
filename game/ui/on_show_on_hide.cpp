/*
 * Passes the enable and disable callbacks on to two events that listeners can join.
 */
#include "game/ui/on_show_on_hide.hpp"

namespace game {

void OnShowOnHide::onEnable() { onShow.invoke(); }
void OnShowOnHide::onDisable() { onHide.invoke(); }

void OnShowOnHide::describe(cb::Fields& f) {
  f.field("onShow", onShow);
  f.field("onHide", onHide);
}

}  // namespace game
