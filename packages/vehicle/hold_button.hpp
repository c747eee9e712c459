#pragma once
// A press-and-hold control (a pedal, a steering arrow): held from the touch going down on it
// until that touch lifts, even if the thumb slides off meanwhile, as thumbs on pedals do.
// Tinted with the pressed colour while held.

#include "engine/ui/selectable.hpp"

namespace cb {

class HoldButton : public ui::Selectable {
 public:
  bool held() const { return isPressed(); }
  // A finger sliding off keeps the press.
  void onDrag(const ui::PointerEvent&) override {}
};

}  // namespace cb
