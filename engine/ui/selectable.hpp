#pragma once
// The common part of buttons, sliders and input fields: whether they respond, the tint of their
// target graphic in each state (normal, highlighted when selected by keys, pressed, disabled), and
// the hooks of keyboard and gamepad navigation. The tint multiplies the graphic's own colour, so
// code that sets the colour and the state's tint never fight.

#include <glm/glm.hpp>

#include "engine/ui/graphic.hpp"
#include "engine/ui/pointer_handler.hpp"

namespace cb::ui {

enum class NavDirection { Up, Down, Left, Right };

class Selectable : public PointerHandler {
 public:
  bool interactable = true;
  // The graphic that shows the state; the first graphic on the same object when unset.
  mutable Ref<Graphic> targetGraphic;
  glm::vec4 normalColor{1, 1, 1, 1};
  glm::vec4 highlightedColor{0.92f, 0.92f, 0.92f, 1};
  glm::vec4 pressedColor{0.75f, 0.75f, 0.75f, 1};
  glm::vec4 disabledColor{0.75f, 0.75f, 0.75f, 0.5f};

  void describe(Fields& f) override;
  void operations(Operations& ops) override;
  void awake() override;
  void onDisable() override;

  void setInteractable(bool value) { interactable = value; }
  // Interactable, active and enabled, and no canvas group above says otherwise.
  bool isInteractable() const;
  // Held down by a touch that is still over it.
  bool isPressed() const { return presses_ > 0 && inside_; }
  bool isSelected() const { return selected_; }

  bool acceptsPointer() const override { return isInteractable(); }
  void onPointerDown(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override { inside_ = e.inside; }
  void onPointerUp(const PointerEvent& e) override;

  // ---- navigation and the frame (UiSystem)
  // Return while selected.
  virtual void submit() {}
  // Arrow keys while selected; true when the element used the key itself (a slider's value).
  virtual bool navigate(NavDirection) { return false; }
  // Once a frame before layout: the tint of the current state, and any display upkeep.
  virtual void refresh(double realTime);
  void setSelected(bool selected) { selected_ = selected; }

 protected:
  Graphic* target() const;

 private:
  int presses_ = 0;
  bool inside_ = false;
  bool selected_ = false;
};

}  // namespace cb::ui
