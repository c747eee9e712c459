#pragma once
// A slider: a value between minValue and maxValue (0 to 1 unless set), shown by stretching the
// fill rectangle and moving the handle along the chosen direction, changed by pressing and
// dragging along the track (the handle's parent, else the fill's parent, else the slider itself)
// or by the arrow keys while selected.
//
// onValueChanged is raised whenever the value changes, by a touch or by code (setValue, or the
// "value" field written by name), and not when the new value equals the old one.
// setValueWithoutNotify changes it silently.

#include "engine/core/event.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"

namespace cb::ui {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
 public:
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  Event<float> onValueChanged;

  void describe(Fields& f) override;
  void operations(Operations& ops) override;
  void awake() override;

  float value() const { return value_; }
  void setValue(float v);
  void setValueWithoutNotify(float v);
  float normalizedValue() const;
  void setNormalizedValue(float n) { setValue(minValue + (maxValue - minValue) * n); }

  void onPointerDown(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  bool navigate(NavDirection d) override;
  void refresh(double realTime) override;
  // Puts the fill's and the handle's anchors where the value says.
  void updateVisuals();

 private:
  float clampValue(float v) const;
  int axis() const;
  bool reversed() const;
  RectTransform* track() const;
  void dragTo(glm::vec2 screen);

  float value_ = 0;
  float grabOffset_ = 0;  // along the track, where on the handle the touch took it
};

}  // namespace cb::ui
