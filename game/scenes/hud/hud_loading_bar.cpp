#include "game/scenes/hud/hud_loading_bar.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"

namespace game {

float HudLoadingBar::shownFill() const {
  const cb::ui::RectTransform* rect = fill.get();
  return rect ? rect->anchorMax.x : 0;
}

void HudLoadingBar::onEnable() {
  waited_ = 0;
  followingLoad_ = false;
  if (cb::ui::RectTransform* rect = fill.get()) rect->anchorMax.x = empty;
}

void HudLoadingBar::update() {
  if (const auto load = engine().sceneLoadStatus()) {
    if (!followingLoad_) {
      followingLoad_ = true;
      loadFrom_ = std::clamp(shownFill(), empty, 1.0f);
    }
    setFill(loadFrom_ + (1 - loadFrom_) * static_cast<float>(load->progress));
    return;
  }
  if (followingLoad_) return;
  // Real time: the wait runs at time scale 1, and the panel shows over a paused game too.
  waited_ += time().unscaledDeltaTime;
  const float t = waitSeconds > 0 ? std::min(1.0f, static_cast<float>(waited_ / waitSeconds)) : 1;
  const float eased = t * (2 - t);  // quick at first, slowing as the load comes near
  setFill(empty + (waitShare - empty) * eased);
}

void HudLoadingBar::setFill(float value) {
  if (cb::ui::RectTransform* rect = fill.get())
    rect->anchorMax.x = std::max(rect->anchorMax.x, std::clamp(value, empty, 1.0f));
}

void HudLoadingBar::describe(cb::Fields& f) {
  f.field("fill", fill);
  f.field("empty", empty);
  f.field("waitShare", waitShare);
  f.field("waitSeconds", waitSeconds);
}

}  // namespace game
