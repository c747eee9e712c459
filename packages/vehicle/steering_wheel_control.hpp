#pragma once
// An on-screen steering wheel: turned by dragging round its centre (clockwise steers right), up
// to maxAngle either way, and turning back to straight at returnSpeed once let go. The element's
// rotation shows the angle.

#include "engine/ui/pointer_handler.hpp"

namespace cb {

class SteeringWheelControl : public ui::PointerHandler {
 public:
  float maxAngle = 200;     // degrees of wheel for full lock
  float returnSpeed = 540;  // degrees per second, real time

  // -1 full left .. 1 full right.
  float value() const { return maxAngle > 0 ? angle_ / maxAngle : 0.0f; }
  float angle() const { return angle_; }
  bool grabbed() const { return pointer_ >= 0; }

  void onPointerDown(const ui::PointerEvent& e) override;
  void onDrag(const ui::PointerEvent& e) override;
  void onPointerUp(const ui::PointerEvent& e) override;
  void onDisable() override;
  void update() override;
  void describe(Fields& f) override;

 private:
  float pointerAngle(glm::vec2 screen) const;
  void show();

  float angle_ = 0;
  float lastPointerAngle_ = 0;
  int pointer_ = -1;
};

}  // namespace cb
