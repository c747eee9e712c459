#include "game/ui/panel_slide_animation.hpp"

namespace game {

void PanelSlideAnimation::awake() {}
void PanelSlideAnimation::onEnable() {}
void PanelSlideAnimation::onDisable() {}
void PanelSlideAnimation::lateUpdate() {}
void PanelSlideAnimation::Animate() { actNow = true; }
void PanelSlideAnimation::SetOffset() {}

void PanelSlideAnimation::describe(cb::Fields& f) {
  f.field("slideFrom", slideFrom);
  f.field("actWhenEnabled", actWhenEnabled);
  f.field("playSound", playSound);
  f.field("getRect", getRect);
  f.field("originalPosition", originalPosition);
  f.field("actNow", actNow);
  f.field("endedAnimation", endedAnimation);
  f.field("playWhenThisEnds", playWhenThisEnds);
  f.field("slidingAudioSource", slidingAudioSource);
}

void PanelSlideAnimation::operations(cb::Operations& ops) {
  ops.add("Animate", &PanelSlideAnimation::Animate);
  ops.add("SetOffset", &PanelSlideAnimation::SetOffset);
}

}  // namespace game
