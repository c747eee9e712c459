#pragma once
// The bar of the HUD's loading panel. A way out of the level waits a second before its load is
// asked for: over that wait the bar runs, by the clock, to `waitShare`; once the next scene loads
// in stages behind the panel, the rest of the bar follows the load's own progress. It never goes
// back, and starts from `empty` each time the panel shows.

#include "engine/core/behaviour.hpp"
#include "engine/ui/rect_transform.hpp"

namespace game {

class HudLoadingBar : public cb::Behaviour {
 public:
  cb::Ref<cb::ui::RectTransform> fill;  // its right edge (anchorMax.x) is the bar's end
  float empty = 0.04f;
  float waitShare = 0.4f;
  float waitSeconds = 1;

  // The bar's end, 0..1.
  float shownFill() const;

  void onEnable() override;
  void update() override;
  void describe(cb::Fields& f) override;

 private:
  void setFill(float fill);

  double waited_ = 0;
  bool followingLoad_ = false;
  float loadFrom_ = 0;
};

}  // namespace game
