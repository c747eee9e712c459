#include "game/scenes/hud/shown_in_line.hpp"

#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/ui/rect_transform.hpp"

namespace game {

void ShownInLine::arrange() {
  std::vector<cb::ui::RectTransform*> shown;
  for (const auto& item : items)
    if (cb::SceneObject* o = item.get(); o && o->activeSelf())
      if (auto* r = o->get<cb::ui::RectTransform>()) shown.push_back(r);
  if (across) {
    float total = 0;
    for (auto* r : shown) total += r->sizeDelta.x + spacing;
    float x = -(total - spacing) * 0.5f;
    for (auto* r : shown) {
      r->anchoredPosition.x = x + r->sizeDelta.x * 0.5f;  // buttons pivot on their middle
      x += r->sizeDelta.x + spacing;
    }
    return;
  }
  // Rows hang from the top edge (pivot at their top).
  float y = -padding;
  for (auto* r : shown) {
    r->anchoredPosition.y = y;
    y -= r->sizeDelta.y + spacing;
  }
  if (auto* self = object().get<cb::ui::RectTransform>())
    self->sizeDelta.y = shown.empty() ? 0 : -y - spacing + padding;
}

void ShownInLine::describe(cb::Fields& f) {
  f.field("items", items);
  f.field("across", across);
  f.field("spacing", spacing);
  f.field("padding", padding);
}

}  // namespace game
