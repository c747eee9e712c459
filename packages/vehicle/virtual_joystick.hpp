#pragma once
// An on-screen stick: the knob follows the thumb within the base's radius and snaps back to the
// middle when let go. value() is the knob's offset as a share of the radius, x right and y up,
// with a small dead zone in the middle.

#include <glm/glm.hpp>

#include "engine/core/handle.hpp"
#include "engine/ui/pointer_handler.hpp"
#include "engine/ui/rect_transform.hpp"

namespace cb {

class VirtualJoystick : public ui::PointerHandler {
 public:
  Ref<ui::RectTransform> knob;
  float deadZone = 0.08f;

  glm::vec2 value() const;
  bool grabbed() const { return pointer_ >= 0; }

  void onPointerDown(const ui::PointerEvent& e) override;
  void onDrag(const ui::PointerEvent& e) override;
  void onPointerUp(const ui::PointerEvent& e) override;
  void onDisable() override;
  void describe(Fields& f) override;

 private:
  void moveTo(glm::vec2 screen);
  void centre();

  glm::vec2 offset_{0.0f};  // -1..1 of the radius
  int pointer_ = -1;
};

}  // namespace cb
