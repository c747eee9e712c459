#include "game/ui/ui_animation.hpp"

namespace game {

void UIAnimation::awake() {}
void UIAnimation::start() {}
void UIAnimation::Play() {}
void UIAnimation::ReversePlay() {}
void UIAnimation::Rewind() {}
void UIAnimation::MoveUI(cb::ui::RectTransform*, float) {}
void UIAnimation::ScaleUI(cb::ui::RectTransform*, float) {}
void UIAnimation::RotateUI(cb::ui::RectTransform*, float) {}
void UIAnimation::FadeUI(cb::ui::RectTransform*, float) {}
bool UIAnimation::Approximation(const Boxed&, const Boxed&, float) { return true; }
cb::Routine UIAnimation::Move(cb::Ref<cb::ui::RectTransform>, float) { co_return; }
cb::Routine UIAnimation::Scale(cb::Ref<cb::ui::RectTransform>, float) { co_return; }
cb::Routine UIAnimation::Rotate(cb::Ref<cb::ui::RectTransform>, float) { co_return; }
cb::Routine UIAnimation::Fade(float) { co_return; }
cb::Routine UIAnimation::Reverse() { co_return; }

void UIAnimation::describe(cb::Fields& f) {
  f.field("isPlaying", isPlaying);
  f.field("curve", curve);
  f.field("animationType", animationType);
  f.field("animationT", animationT);
  f.field("playOnAwake", playOnAwake);
  f.field("move_finalDestination", move_finalDestination);
  f.field("move_duration", move_duration);
  f.field("move_EndOfAnimation", move_EndOfAnimation);
  f.field("first_position", first_position);
  f.field("move_endEvent", move_endEvent);
  f.field("scale_finalScale", scale_finalScale);
  f.field("scale_duration", scale_duration);
  f.field("scale_EndOfAnimation", scale_EndOfAnimation);
  f.field("first_scale", first_scale);
  f.field("scale_endEvent", scale_endEvent);
  f.field("rotate_finalRotation", rotate_finalRotation);
  f.field("rotate_duration", rotate_duration);
  f.field("rotate_EndOfAnimation", rotate_EndOfAnimation);
  f.field("first_rotation", first_rotation);
  f.field("rotate_endEvent", rotate_endEvent);
  f.field("fade_finalAlpha", fade_finalAlpha);
  f.field("fade_duration", fade_duration);
  f.field("fade_endOfAnimation", fade_endOfAnimation);
  f.field("first_alpha", first_alpha);
  f.field("fade_endEvent", fade_endEvent);
  f.field("selfImage", selfImage);
  f.field("rectTransform", rectTransform);
}

void UIAnimation::operations(cb::Operations& ops) {
  ops.add("Play", &UIAnimation::Play);
  ops.add("ReversePlay", &UIAnimation::ReversePlay);
  ops.add("Rewind", &UIAnimation::Rewind);
}

}  // namespace game
