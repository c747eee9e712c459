#pragma once
// A button: a click (press and release over it while interactable, Return while selected, or
// click() from code) raises onClick — the scene's persistent listeners first, then those added at
// run time.

#include "engine/core/event.hpp"
#include "engine/ui/selectable.hpp"

namespace cb::ui {

class Button : public Selectable {
 public:
  Event<> onClick;

  void describe(Fields& f) override;
  void operations(Operations& ops) override;

  // Raises onClick when interactable, as a tap would.
  void click();

  void onPointerClick(const PointerEvent&) override { click(); }
  void submit() override { click(); }
};

}  // namespace cb::ui
