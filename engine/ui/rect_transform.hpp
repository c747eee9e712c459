#pragma once
// Where a UI element sits: anchors in its parent's rectangle, a pivot, an offset and a size.
//
// Canvas units have their origin at the bottom left of the canvas with y up: anchor (0, 0) is the
// parent's bottom-left corner and (1, 1) its top right. The anchors pick a point (or a stretched
// area) of the parent; the element's size is the anchors' span plus sizeDelta; anchoredPosition
// moves the pivot from the pivot-weighted anchor point. localScale and rotation (degrees,
// counter-clockwise) turn the element about its pivot and carry over to its children.
//
// The scene object's own 3D transform plays no part in UI layout. The computed values are those of
// the UiSystem's last layout pass (each frame, and before every driver query).

#include <array>
#include <cstdint>
#include <glm/glm.hpp>

#include "engine/core/behaviour.hpp"
#include "engine/ui/rect.hpp"

namespace cb::ui {

class Canvas;

class RectTransform : public Behaviour {
 public:
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 anchoredPosition{0};
  glm::vec2 sizeDelta{100, 100};
  glm::vec3 localScale{1};  // z is kept for animation clips and ignored
  float rotation = 0;

  void describe(Fields& f) override;

  // ---- set-up helpers
  // Fills the parent, inset by the margins (left, bottom, right, top).
  void stretch(glm::vec4 margins = glm::vec4(0));
  void setAnchors(glm::vec2 min, glm::vec2 max) { anchorMin = min, anchorMax = max; }

  // ---- computed by layout
  // Own rectangle, relative to the pivot, in local units.
  Rect rect() const { return rect_; }
  // Size in canvas units before scale and rotation.
  glm::vec2 size() const { return rect_.size; }
  // Corners in canvas units, clockwise from the top left.
  std::array<glm::vec2, 4> canvasCorners() const;
  // The smallest canvas-unit rectangle holding the element (origin bottom left).
  Rect canvasRect() const;
  // Corners in window pixels, clockwise from the top left.
  std::array<glm::vec2, 4> screenCorners() const;
  // The smallest pixel rectangle holding the element (origin top left).
  Rect screenRect() const;
  glm::vec2 screenCentre() const { return localToScreen(rect_.centre()); }
  glm::vec2 localToScreen(glm::vec2 local) const;
  glm::vec2 screenToLocal(glm::vec2 screen) const;
  bool containsScreenPoint(glm::vec2 screen) const;
  // Pixels per local unit, along x and y (canvas scale times every scale on the way down).
  glm::vec2 pixelScale() const;
  // No rotation anywhere above: local axes are screen axes (text snaps to whole pixels).
  bool axisAligned() const { return axisAligned_; }
  bool laidOut() const { return laidOut_; }
  // Moves on whenever a layout changes what this element computed (its rectangle, its place on
  // the canvas, its canvas): what is made from those can be kept while it stays.
  std::uint64_t layoutVersion() const { return version_; }
  // The root canvas of the last layout; null when the element is under none.
  Canvas* canvas() const { return laidOut_ ? canvas_ : nullptr; }

  // ---- layout (UiSystem)
  // Lays this element out inside a parent of rectangle `parentRect` whose local units map to
  // canvas units through `parentToCanvas`. Nothing is computed when neither the parent nor this
  // element's own values changed since the last time.
  void layoutIn(const Rect& parentRect, const glm::mat3& parentToCanvas, bool parentAxisAligned);
  // Makes this element the canvas itself: `canvasSize` units with the origin at the bottom left.
  void layoutAsCanvas(glm::vec2 canvasSize);
  void setCanvas(Canvas* canvas, float scale, float canvasHeight);
  void clearLayout() {
    laidOut_ = false;
    ++version_;
  }
  const glm::mat3& localToCanvas() const { return toCanvas_; }

 private:
  Rect rect_{{-50, -50}, {100, 100}};
  glm::mat3 toCanvas_{1.0f};
  Canvas* canvas_ = nullptr;
  float canvasScale_ = 1;
  float canvasHeight_ = 0;
  bool axisAligned_ = true;
  bool laidOut_ = false;
  std::uint64_t version_ = 1;
  // What the last layoutIn was given, to skip one that would compute the same.
  struct Inputs {
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta, scale;
    float rotation;
    Rect parent;
    glm::mat3 parentToCanvas;
    bool parentAxisAligned;
    bool operator==(const Inputs&) const = default;
  };
  Inputs inputs_{};
  bool asCanvas_ = false;
};

}  // namespace cb::ui
