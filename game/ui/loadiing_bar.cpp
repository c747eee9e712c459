/*
 * Fills the bar by a fixed step while no load is reported, and otherwise follows the load's
 * progress.
 */
#include "game/ui/loadiing_bar.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/scene_object.hpp"

namespace game {

namespace {
constexpr float kFillPerStep = 0.009f;
constexpr int kNextSceneIndex = 1;
}  // namespace

void LoadiingBar::start() { fillimage = object().get<cb::ui::Image>(); }

void LoadiingBar::fixedUpdate() {
  cb::ui::Image* image = fillimage.get();
  if (!image || engine().sceneLoadStatus()) return;
  image->fillAmount += kFillPerStep;
  if (image->fillAmount >= 1) {
    engine().loadScene(kNextSceneIndex);
    setEnabled(false);
  }
}

void LoadiingBar::update() {
  cb::ui::Image* image = fillimage.get();
  const auto load = engine().sceneLoadStatus();
  if (!image || !load) {
    // Forgetting the load here makes the next one record its own starting fill.
    followingLoad_ = false;
    return;
  }
  if (!followingLoad_) {
    followingLoad_ = true;
    loadFrom_ = std::clamp(image->fillAmount, 0.0f, 1.0f);
  }
  // Spreads the progress over the part still empty: a load that began at 0.4 shows 0.7 at progress
  // 0.5.
  const float fill = loadFrom_ + (1 - loadFrom_) * static_cast<float>(load->progress);
  // Never backwards, whoever else set the fill.
  image->fillAmount = std::max(image->fillAmount, fill);
}

void LoadiingBar::describe(cb::Fields& f) { f.field("fillimage", fillimage); }

}  // namespace game
