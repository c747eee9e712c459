#include "game/ui/loadiing_bar.hpp"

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
  if (!image) return;
  image->fillAmount += kFillPerStep;
  if (image->fillAmount >= 1) {
    engine().loadScene(kNextSceneIndex);
    setEnabled(false);
  }
}

void LoadiingBar::describe(cb::Fields& f) { f.field("fillimage", fillimage); }

}  // namespace game
