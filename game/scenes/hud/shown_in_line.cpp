/*
 * Places the shown items afresh on enable and on every late update, so hiding or showing one
 * closes or opens its gap by the next arrangement. Sizes are worked out from the recorded built
 * sizes, not from the last result, so repeated runs do not shrink the items further.
 */
#include "game/scenes/hud/shown_in_line.hpp"

#include <algorithm>

#include "engine/core/scene_object.hpp"
#include "engine/ui/rect_transform.hpp"

namespace game {

void ShownInLine::arrange() {
  // Widths are recorded again only when the item count changes. A missing item records 0 to keep
  // the indices matched.
  if (builtWidths_.size() != items.size()) {
    builtWidths_.clear();
    for (const auto& item : items) {
      const cb::SceneObject* o = item.get();
      const auto* r = o ? o->get<cb::ui::RectTransform>() : nullptr;
      builtWidths_.push_back(r ? r->sizeDelta.x : 0);
    }
  }
  std::vector<std::pair<cb::ui::RectTransform*, float>> shown;  // with its width as built
  for (std::size_t i = 0; i < items.size(); ++i)
    if (cb::SceneObject* o = items[i].get(); o && o->activeSelf())
      if (auto* r = o->get<cb::ui::RectTransform>()) shown.emplace_back(r, builtWidths_[i]);

  if (across) {
    float total = 0;
    for (auto& [r, w] : shown) total += w;
    const float gaps = spacing * static_cast<float>(std::max<std::size_t>(shown.size(), 1) - 1);
    // Only the items narrow, not the gaps: three of 200 with spacing 20 in a width of 500 scale by
    // 460 / 600, and the row starts at -250.
    const float scale = width > 0 && total + gaps > width ? (width - gaps) / total : 1;
    float x = -(total * scale + gaps) * 0.5f;
    for (auto& [r, w] : shown) {
      r->sizeDelta.x = w * scale;
      r->anchoredPosition.x = x + w * scale * 0.5f;  // buttons pivot on their middle
      x += w * scale + spacing;
    }
    return;
  }
  // Rows hang from the top edge (pivot at their top).
  float y = -padding;
  for (auto& [r, w] : shown) {
    r->anchoredPosition.y = y;
    y -= r->sizeDelta.y + spacing;
  }
  auto* self = object().get<cb::ui::RectTransform>();
  if (!self) return;
  if (builtHeight_ < 0) {
    builtTop_ = self->anchoredPosition.y;
    builtHeight_ = self->sizeDelta.y;
  }
  // Two rows of 40, spacing 10 and padding 20 leave y at -120, giving 120 - 10 + 20 = 130.
  const float height = shown.empty() ? 0 : -y - spacing + padding;
  self->sizeDelta.y = height;
  self->anchoredPosition.y = builtTop_ - (builtHeight_ - height) * 0.5f;
}

void ShownInLine::describe(cb::Fields& f) {
  f.field("items", items);
  f.field("across", across);
  f.field("spacing", spacing);
  f.field("padding", padding);
  f.field("width", width);
}

}  // namespace game
