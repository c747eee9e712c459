/*
 * Registers the canvas with the UI system while it is enabled, and computes a layout scale.
 */
#include "engine/ui/canvas.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/ui/ui_system.hpp"

namespace cb::ui {

void Canvas::describe(Fields& f) {
  f.field("sortingOrder", sortingOrder);
  f.field("referenceResolution", referenceResolution);
  f.field("matchWidthOrHeight", matchWidthOrHeight);
}

void Canvas::onEnable() {
  if (auto* ui = service<UiSystem>()) ui->canvasEnabled(*this);
}

void Canvas::onDisable() {
  if (auto* ui = service<UiSystem>()) ui->canvasDisabled(*this);
}

float Canvas::scaleFor(glm::vec2 screen, glm::vec2 reference, float match) {
  // A zero or negative size would break the division or the logarithm, so the scale falls back to
  // 1.
  if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1;
  float m = std::clamp(match, 0.0f, 1.0f);
  float logW = std::log2(screen.x / reference.x);
  float logH = std::log2(screen.y / reference.y);
  // For 2560x720 against 1280x720, logW is 1 and logH 0; match 0.5 gives 2^0.5, about 1.41.
  return std::exp2(logW + (logH - logW) * m);
}

}  // namespace cb::ui
