/*
 * Turns the drag of one finger into a wheel angle by adding up the small changes in its direction
 * from the centre. onPointerDown sets the reference angle, onDrag accumulates from it, and
 * update() winds the wheel back while no finger holds it.
 */
#include "packages/vehicle/steering_wheel_control.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/ui/rect_transform.hpp"

namespace cb {

namespace {
// Brings a difference into -180..180, so crossing the atan2 seam makes no jump: from 170 to -170
// the raw -340 becomes 20.
float wrap(float a) {
  a = std::fmod(a + 180.0f, 360.0f);
  if (a < 0) a += 360.0f;
  return a - 180.0f;
}
}  // namespace

// Screen pixels grow downwards, so this angle grows clockwise as seen.
float SteeringWheelControl::pointerAngle(glm::vec2 screen) const {
  auto* rt = object().get<ui::RectTransform>();
  glm::vec2 c = rt ? rt->screenCentre() : screen;
  glm::vec2 d = screen - c;
  return glm::degrees(std::atan2(d.y, d.x));
}

void SteeringWheelControl::onPointerDown(const ui::PointerEvent& e) {
  // The first finger keeps the wheel; a second one is ignored until it lifts.
  if (pointer_ >= 0) return;
  pointer_ = e.pointerId;
  lastPointerAngle_ = pointerAngle(e.position);
}

void SteeringWheelControl::onDrag(const ui::PointerEvent& e) {
  if (e.pointerId != pointer_) return;
  float a = pointerAngle(e.position);
  angle_ = std::clamp(angle_ + wrap(a - lastPointerAngle_), -maxAngle, maxAngle);
  lastPointerAngle_ = a;
  show();
}

void SteeringWheelControl::onPointerUp(const ui::PointerEvent& e) {
  if (e.pointerId == pointer_) pointer_ = -1;
}

void SteeringWheelControl::onDisable() {
  pointer_ = -1;
  angle_ = 0;
  show();
}

void SteeringWheelControl::update() {
  if (pointer_ >= 0 || angle_ == 0) return;
  float step = returnSpeed * static_cast<float>(Behaviour::time().unscaledDeltaTime);
  // The last step lands exactly on zero instead of swinging past it: with a step of 9 degrees, 5
  // goes to 0.
  angle_ = std::abs(angle_) <= step ? 0.0f : angle_ - std::copysign(step, angle_);
  show();
}

// The UI turns counter-clockwise for positive rotations.
void SteeringWheelControl::show() {
  if (auto* rt = object().get<ui::RectTransform>()) rt->rotation = -angle_;
}

void SteeringWheelControl::describe(Fields& f) {
  f.field("maxAngle", maxAngle);
  f.field("returnSpeed", returnSpeed);
}

}  // namespace cb
