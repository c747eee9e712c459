/*
 * Turns one finger's position on the base into a stick value. A press claims the pointer, its
 * drags move the knob, and its release, or disabling the component, frees it and recentres the
 * stick. The offset is stored raw; the dead zone is applied only in value().
 */
#include "packages/vehicle/virtual_joystick.hpp"

#include <cmath>

#include "engine/core/scene_object.hpp"

namespace cb {

// With a dead zone of 0.08, an offset of length 0.54 reads as 0.46 / 0.92 = 0.5. The early return
// also avoids dividing by zero at the centre.
glm::vec2 VirtualJoystick::value() const {
  float len = glm::length(offset_);
  if (len <= deadZone) return glm::vec2(0.0f);
  // Rescaled so the stick still reaches 1 and leaves the dead zone smoothly.
  return offset_ / len * ((len - deadZone) / (1.0f - deadZone));
}

void VirtualJoystick::moveTo(glm::vec2 screen) {
  auto* rt = object().get<ui::RectTransform>();
  if (!rt) return;
  ui::Rect r = rt->rect();
  float radius = 0.5f * std::min(r.width(), r.height());
  if (radius <= 0) return;
  glm::vec2 local = rt->screenToLocal(screen);
  if (std::isnan(local.x)) return;
  glm::vec2 d = (local - r.centre()) / radius;
  if (glm::length(d) > 1.0f) d = glm::normalize(d);
  offset_ = d;
  if (auto* k = knob.get()) k->anchoredPosition = d * radius;
}

void VirtualJoystick::centre() {
  offset_ = glm::vec2(0.0f);
  if (auto* k = knob.get()) k->anchoredPosition = glm::vec2(0.0f);
}

void VirtualJoystick::onPointerDown(const ui::PointerEvent& e) {
  // A second finger is ignored while the first holds the stick.
  if (pointer_ >= 0) return;
  pointer_ = e.pointerId;
  moveTo(e.position);
}

void VirtualJoystick::onDrag(const ui::PointerEvent& e) {
  if (e.pointerId == pointer_) moveTo(e.position);
}

void VirtualJoystick::onPointerUp(const ui::PointerEvent& e) {
  if (e.pointerId != pointer_) return;
  pointer_ = -1;
  centre();
}

void VirtualJoystick::onDisable() {
  pointer_ = -1;
  centre();
}

void VirtualJoystick::describe(Fields& f) {
  f.field("knob", knob);
  f.field("deadZone", deadZone);
}

}  // namespace cb
