/*
 * Pointer clicks, submit() and the "click" operation all go through click(), which checks
 * isInteractable() before raising onClick.
 */
#include "engine/ui/button.hpp"

namespace cb::ui {

void Button::describe(Fields& f) {
  Selectable::describe(f);
  f.field("onClick", onClick);
}

void Button::operations(Operations& ops) {
  Selectable::operations(ops);
  ops.add("click", &Button::click);
}

void Button::click() {
  if (isInteractable()) onClick.invoke();
}

}  // namespace cb::ui
