/*
 * Turns anchors, pivot, offset and size into a pivot-relative rectangle and a matrix to canvas
 * units, then converts points between local, canvas and window-pixel space with them. Parents are
 * laid out before children, since layoutIn takes the parent's finished rectangle and matrix; the
 * root gets layoutAsCanvas instead. The screen conversions also need the scale and height from
 * setCanvas.
 */
#include "engine/ui/rect_transform.hpp"

#include <algorithm>
#include <cmath>

namespace cb::ui {

void RectTransform::describe(Fields& f) {
  f.field("anchorMin", anchorMin);
  f.field("anchorMax", anchorMax);
  f.field("pivot", pivot);
  f.field("anchoredPosition", anchoredPosition);
  f.field("sizeDelta", sizeDelta);
  f.field("localScale", localScale);
  f.field("rotation", rotation);
}

void RectTransform::stretch(glm::vec4 m) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  // With stretched anchors the pivot only shifts the offset: keep it in the middle.
  pivot = {0.5f, 0.5f};
  // Margins (10, 20, 30, 40) give sizeDelta (-40, -60) and anchoredPosition (-10, -10): in a
  // parent 200 wide the element is 160 wide, centred at 90, so it spans 10 to 170.
  sizeDelta = {-(m.x + m.z), -(m.y + m.w)};
  anchoredPosition = {(m.x - m.z) * 0.5f, (m.y - m.w) * 0.5f};
}

void RectTransform::layoutIn(const Rect& parent, const glm::mat3& parentToCanvas,
                             bool parentAxisAligned) {
  Inputs in{anchorMin,        anchorMax, pivot,
            anchoredPosition, sizeDelta, {localScale.x, localScale.y},
            rotation,         parent,    parentToCanvas,
            parentAxisAligned};
  // layoutAsCanvas overwrites the results without touching inputs_, so equal inputs prove nothing
  // while asCanvas_ is set.
  if (laidOut_ && !asCanvas_ && in == inputs_) return;
  inputs_ = in;
  asCanvas_ = false;
  const Rect oldRect = rect_;
  const glm::mat3 oldToCanvas = toCanvas_;
  const bool oldAligned = axisAligned_, wasLaidOut = laidOut_;
  glm::vec2 anchorLo = parent.min + anchorMin * parent.size;
  glm::vec2 anchorHi = parent.min + anchorMax * parent.size;
  glm::vec2 size = (anchorHi - anchorLo) + sizeDelta;
  // With a parent from 0 to 200, anchors 0.5, pivot 0, offset 10 and sizeDelta 100, the pivot
  // lands at 110 and the element covers 110 to 210.
  glm::vec2 pivotInParent = glm::mix(anchorLo, anchorHi, pivot) + anchoredPosition;
  rect_ = {-pivot * size, size};

  float radians = glm::radians(rotation);
  float c = std::cos(radians), s = std::sin(radians);
  glm::vec2 sc{localScale.x, localScale.y};
  // Column-major: local → parent is translate(pivot) · rotate · scale.
  glm::mat3 local(glm::vec3(c * sc.x, s * sc.x, 0), glm::vec3(-s * sc.y, c * sc.y, 0),
                  glm::vec3(pivotInParent, 1));
  toCanvas_ = parentToCanvas * local;
  // Whole turns count as unrotated; a quarter turn does not, although its edges are still parallel
  // to the axes.
  axisAligned_ = parentAxisAligned && std::fmod(std::abs(rotation), 360.0f) < 1e-4f;
  laidOut_ = true;
  if (!wasLaidOut || rect_ != oldRect || toCanvas_ != oldToCanvas || axisAligned_ != oldAligned)
    ++version_;
}

void RectTransform::layoutAsCanvas(glm::vec2 canvasSize) {
  Rect r{-pivot * canvasSize, canvasSize};
  // Comparing the translation column is enough: while asCanvas_ holds, the rest of the matrix is
  // the identity.
  if (laidOut_ && asCanvas_ && r == rect_ && toCanvas_[2] == glm::vec3(pivot * canvasSize, 1))
    return;
  asCanvas_ = true;
  ++version_;
  rect_ = {-pivot * canvasSize, canvasSize};
  toCanvas_ = glm::mat3(1.0f);
  toCanvas_[2] = glm::vec3(pivot * canvasSize, 1);
  axisAligned_ = true;
  laidOut_ = true;
}

void RectTransform::setCanvas(Canvas* canvas, float scale, float canvasHeight) {
  if (canvas != canvas_ || scale != canvasScale_ || canvasHeight != canvasHeight_) ++version_;
  canvas_ = canvas;
  canvasScale_ = scale;
  canvasHeight_ = canvasHeight;
}

glm::vec2 RectTransform::localToScreen(glm::vec2 local) const {
  glm::vec3 c = toCanvas_ * glm::vec3(local, 1);
  // Canvas y grows up and pixel y down: at height 600 and scale 2, canvas y 500 becomes pixel 200.
  return {c.x * canvasScale_, (canvasHeight_ - c.y) * canvasScale_};
}

glm::vec2 RectTransform::screenToLocal(glm::vec2 screen) const {
  // NaN marks a point with no local counterpart, so callers test for it before using the result.
  if (canvasScale_ <= 0) return glm::vec2(NAN);
  glm::vec2 canvasPoint{screen.x / canvasScale_, canvasHeight_ - screen.y / canvasScale_};
  // A zero scale has no inverse: nothing maps onto such an element.
  if (std::abs(glm::determinant(toCanvas_)) < 1e-12f) return glm::vec2(NAN);
  glm::vec3 l = glm::inverse(toCanvas_) * glm::vec3(canvasPoint, 1);
  return {l.x, l.y};
}

std::array<glm::vec2, 4> RectTransform::canvasCorners() const {
  glm::vec2 lo = rect_.min, hi = rect_.max();
  std::array<glm::vec2, 4> local{glm::vec2{lo.x, hi.y}, hi, glm::vec2{hi.x, lo.y}, lo};
  for (auto& p : local) p = glm::vec2(toCanvas_ * glm::vec3(p, 1));
  return local;
}

std::array<glm::vec2, 4> RectTransform::screenCorners() const {
  glm::vec2 lo = rect_.min, hi = rect_.max();
  return {localToScreen({lo.x, hi.y}), localToScreen(hi), localToScreen({hi.x, lo.y}),
          localToScreen(lo)};
}

namespace {
Rect bounds(const std::array<glm::vec2, 4>& corners) {
  glm::vec2 lo = corners[0], hi = corners[0];
  for (auto& p : corners) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo, hi - lo};
}
}  // namespace

Rect RectTransform::canvasRect() const { return bounds(canvasCorners()); }

Rect RectTransform::screenRect() const { return bounds(screenCorners()); }

bool RectTransform::containsScreenPoint(glm::vec2 screen) const {
  glm::vec2 l = screenToLocal(screen);
  return !std::isnan(l.x) && rect_.contains(l);
}

glm::vec2 RectTransform::pixelScale() const {
  // A column's length is the scale gathered along that local axis; rotation does not affect it and
  // a mirrored axis still comes out positive.
  return {glm::length(glm::vec2(toCanvas_[0])) * canvasScale_,
          glm::length(glm::vec2(toCanvas_[1])) * canvasScale_};
}

}  // namespace cb::ui
