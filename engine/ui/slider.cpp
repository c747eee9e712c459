/*
 * Keeps a clamped value and derives the fill's and handle's anchors from it. Touches are mapped
 * through the track's local space to a 0..1 position, arrow keys become steps, and both end in
 * setValue, the one place that raises onValueChanged. Setting a value silently still moves the
 * visuals.
 */
#include "engine/ui/slider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.hpp"

namespace cb::ui {

void Slider::describe(Fields& f) {
  Selectable::describe(f);
  f.field("fillRect", fillRect);
  f.field("handleRect", handleRect);
  f.field("direction", direction);
  f.field("minValue", minValue);
  f.field("maxValue", maxValue);
  f.field("wholeNumbers", wholeNumbers);
  // Written by name (the driver, an animation) the value changes as through setValue.
  float v = value_;
  // The limits come before the value, so a pass that writes all three clamps against the new
  // limits.
  f.field("value", v);
  if (v != value_) setValue(v);
  f.field("onValueChanged", onValueChanged);
}

void Slider::operations(Operations& ops) {
  Selectable::operations(ops);
  ops.add("setValue", &Slider::setValue);
}

void Slider::awake() {
  Selectable::awake();
  value_ = clampValue(value_);
  updateVisuals();
}

float Slider::clampValue(float v) const {
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // NaN would pass through clamp and, never equal to itself, defeat the unchanged test in
  // setValue.
  if (std::isnan(v)) v = lo;
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::setValue(float v) {
  v = clampValue(v);
  if (v == value_) return;
  value_ = v;
  // The value and visuals are settled before listeners run, so a listener that sets the same value
  // again returns at once instead of recursing.
  updateVisuals();
  onValueChanged.invoke(value_);
}

void Slider::setValueWithoutNotify(float v) {
  value_ = clampValue(v);
  updateVisuals();
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  // Swapped limits work too: from 10 to 0, a value of 4 gives -6 / -10 = 0.6.
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

int Slider::axis() const {
  return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0
                                                                                                : 1;
}

bool Slider::reversed() const {
  return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

void Slider::updateVisuals() {
  int a = axis();
  float n = normalizedValue();
  if (auto* fill = fillRect.get()) {
    // At 0.3 a reversed fill spans 0.7 to 1, growing from the far end.
    fill->anchorMin[a] = reversed() ? 1 - n : 0;
    fill->anchorMax[a] = reversed() ? 1 : n;
  }
  if (auto* handle = handleRect.get()) {
    float at = reversed() ? 1 - n : n;
    handle->anchorMin[a] = at;
    handle->anchorMax[a] = at;
  }
}

void Slider::refresh(double realTime) {
  Selectable::refresh(realTime);
  // Repeated each frame because the limits, direction and rectangles are public fields that can
  // change without setValue.
  updateVisuals();
}

RectTransform* Slider::track() const {
  for (auto* r : {handleRect.get(), fillRect.get()})
    if (r && r->object().parent())
      if (auto* parent = r->object().parent()->get<RectTransform>()) return parent;
  return object().get<RectTransform>();
}

void Slider::onPointerDown(const PointerEvent& e) {
  Selectable::onPointerDown(e);
  grabOffset_ = 0;
  // Taking the handle keeps it where it was grabbed; a press on the track jumps there.
  RectTransform* t = track();
  RectTransform* handle = handleRect.get();
  if (t && handle && handle->laidOut() && handle->containsScreenPoint(e.position)) {
    glm::vec2 local = t->screenToLocal(e.position);
    glm::vec2 handleCentre = t->screenToLocal(handle->screenCentre());
    // Both points are in the track's local units, so the offset holds at any canvas scale or
    // rotation.
    if (!std::isnan(local.x) && !std::isnan(handleCentre.x))
      grabOffset_ = local[axis()] - handleCentre[axis()];
  }
  dragTo(e.position);
}

void Slider::onDrag(const PointerEvent& e) {
  Selectable::onDrag(e);
  dragTo(e.position);
}

void Slider::dragTo(glm::vec2 screen) {
  RectTransform* t = track();
  // Checked on every drag, so a slider made non-interactable in mid-drag stops following the
  // touch.
  if (!t || !t->laidOut() || !isInteractable()) return;
  int a = axis();
  Rect r = t->rect();
  glm::vec2 local = t->screenToLocal(screen);
  if (std::isnan(local.x) || r.size[a] <= 0) return;
  // On a track from -100 to 100, a touch at 30 that took the handle 10 past its centre gives (30 -
  // 10 + 100) / 200 = 0.6.
  float n = std::clamp((local[a] - grabOffset_ - r.min[a]) / r.size[a], 0.0f, 1.0f);
  setNormalizedValue(reversed() ? 1 - n : n);
}

bool Slider::navigate(NavDirection d) {
  bool horizontal = d == NavDirection::Left || d == NavDirection::Right;
  // Keys across the slider's axis are left unused, so the caller can act on them; a key along it
  // counts as used even at a limit.
  if (horizontal != (axis() == 0) || !isInteractable()) return false;
  float sign = (d == NavDirection::Right || d == NavDirection::Up) ? 1.0f : -1.0f;
  if (reversed()) sign = -sign;
  float step = wholeNumbers ? 1.0f : (maxValue - minValue) * 0.1f;
  setValue(value_ + sign * step);
  return true;
}

}  // namespace cb::ui
