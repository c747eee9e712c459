/*
 * Keeps the press and selection state of a control and shows it as a tint. Pointer events and
 * setSelected only change the flags; refresh turns them into a colour, so a change shows at the
 * next refresh.
 */
#include "engine/ui/selectable.hpp"

#include <algorithm>

#include "engine/core/scene_object.hpp"
#include "engine/ui/canvas_group.hpp"

namespace cb::ui {

void Selectable::describe(Fields& f) {
  f.field("interactable", interactable);
  f.field("targetGraphic", targetGraphic);
  f.field("normalColor", normalColor);
  f.field("highlightedColor", highlightedColor);
  f.field("pressedColor", pressedColor);
  f.field("disabledColor", disabledColor);
}

void Selectable::operations(Operations& ops) {
  ops.add("setInteractable", &Selectable::setInteractable);
}

void Selectable::awake() {
  if (!targetGraphic) targetGraphic = object().get<Graphic>();
}

void Selectable::onDisable() {
  // A touch held while the element is disabled must not leave it looking pressed when it comes
  // back.
  presses_ = 0;
  inside_ = false;
  selected_ = false;
  if (auto* g = target()) g->setTint(normalColor);
}

bool Selectable::isInteractable() const {
  if (!interactable || !isActiveAndEnabled()) return false;
  // The walk starts at the element's own object, so a group there counts too; disabled groups are
  // passed over.
  for (const SceneObject* o = &object(); o; o = o->parent())
    for (auto& b : o->behaviours())
      if (auto* group = behaviourAs<CanvasGroup>(b.get());
          group && group->enabled() && !group->interactable)
        return false;
  return true;
}

void Selectable::onPointerDown(const PointerEvent&) {
  ++presses_;
  inside_ = true;
}

void Selectable::onPointerUp(const PointerEvent&) {
  // A release may follow the reset in onDisable, so the count stops at zero.
  presses_ = std::max(0, presses_ - 1);
  if (presses_ == 0) inside_ = false;
}

// Looked up late as well: code may add the graphic after the button.
Graphic* Selectable::target() const {
  if (!targetGraphic) targetGraphic = object().get<Graphic>();
  return targetGraphic.get();
}

void Selectable::refresh(double) {
  Graphic* g = target();
  if (!g) return;
  glm::vec4 tint = !isInteractable() ? disabledColor
                   : isPressed()     ? pressedColor
                   : selected_       ? highlightedColor
                                     : normalColor;
  g->setTint(tint);
}

}  // namespace cb::ui
