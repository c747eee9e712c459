/*
 * Sets the group's alpha to 0 while at least one listed panel is active in the hierarchy, else to
 * 1; null entries and an empty list count as uncovered.
 */
#include "game/scenes/hud/hidden_under_panels.hpp"

#include <algorithm>

#include "engine/core/scene_object.hpp"

namespace game {

void HiddenUnderPanels::follow() {
  cb::ui::CanvasGroup* g = group.get();
  if (!g) return;
  const bool covered = std::any_of(panels.begin(), panels.end(), [](const auto& p) {
    const cb::SceneObject* o = p.get();
    return o && o->activeInHierarchy();
  });
  g->alpha = covered ? 0 : 1;
}

void HiddenUnderPanels::describe(cb::Fields& f) {
  f.field("group", group);
  f.field("panels", panels);
}

}  // namespace game
