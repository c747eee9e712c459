#pragma once
// The base of everything the UI draws (images, raw images, text): a colour, whether it catches
// touches, and how it paints itself into the frame's draw list. A graphic needs a RectTransform on
// its object; without one it is reported once and neither drawn nor hit.

#include <glm/glm.hpp>

#include "engine/core/behaviour.hpp"
#include "engine/ui/paint_context.hpp"

namespace cb::ui {

class RectTransform;

class Graphic : public Behaviour {
 public:
  glm::vec4 color{1};
  // Touches on this graphic stop here (a panel under a button does not get them).
  bool raycastTarget = true;

  void describe(Fields& f) override;
  virtual void paint(PaintContext& ctx) = 0;

  RectTransform* rectTransform() const;
  // The colour that is drawn: `color` times the tint of a button's state.
  glm::vec4 drawColor() const { return color * tint_; }
  void setTint(glm::vec4 tint) { tint_ = tint; }
  glm::vec4 tint() const { return tint_; }

  // Set-up helpers for scene code.
  void setAlpha(float a) { color.a = a; }

 private:
  glm::vec4 tint_{1};
  mutable Ref<RectTransform> rect_;
};

}  // namespace cb::ui
