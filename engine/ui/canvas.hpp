#pragma once
// A UI layer: the root of a tree of UI elements, drawn over the 3D scene. Canvases draw in
// ascending sortingOrder (higher in front) and take touches in the reverse order. Equal orders
// keep the order in which the canvases were enabled.
//
// The canvas is laid out at a reference resolution and scaled to the screen: the scale is the
// width ratio and the height ratio blended in log space by matchWidthOrHeight (0 follows the
// width, 1 the height), so a layout made for 1280x720 fits any phone in landscape. A canvas
// inside another canvas is laid out as an ordinary element of the outer one.

#include <glm/glm.hpp>

#include "engine/core/behaviour.hpp"

namespace cb::ui {

class Canvas : public Behaviour {
 public:
  int sortingOrder = 0;
  glm::vec2 referenceResolution{1280, 720};
  float matchWidthOrHeight = 0.5f;

  void describe(Fields& f) override;
  void onEnable() override;
  void onDisable() override;

  static float scaleFor(glm::vec2 screen, glm::vec2 reference, float match);

  // ---- from the last layout
  float scaleFactor() const { return scale_; }
  glm::vec2 size() const { return size_; }  // canvas units
  void setLayout(float scale, glm::vec2 size) { scale_ = scale, size_ = size; }

 private:
  float scale_ = 1;
  glm::vec2 size_{1280, 720};
};

}  // namespace cb::ui
