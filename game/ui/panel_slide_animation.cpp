/*
 * Slides a panel from an off-screen start to the position recorded in awake. Two flags steer it:
 * actNow lets lateUpdate move the panel, and endedAnimation stops it after arrival. Arriving sets
 * actNow on each panel in playWhenThisEnds, which chains the slides.
 */
#include "game/ui/panel_slide_animation.hpp"

#include <glm/geometric.hpp>

#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"

namespace game {

namespace {
constexpr float kSpeed = 2000;  // UI units per second of real time
constexpr float kArrival = 0.05f;
constexpr float kSideX = 2000;
constexpr float kSideY = 1000;

glm::vec2 moveTowards(glm::vec2 from, glm::vec2 to, float maxStep) {
  glm::vec2 d = to - from;
  float distance = glm::length(d);
  // The zero test keeps the division below valid even if maxStep were negative.
  if (distance <= maxStep || distance == 0) return to;
  return from + d / distance * maxStep;
}
}  // namespace

void PanelSlideAnimation::awake() {
  getRect = object().get<cb::ui::RectTransform>();
  // The designed place must be recorded before SetOffset moves the panel away from it.
  if (auto* rt = getRect.get()) originalPosition = rt->anchoredPosition;
  SetOffset();
}

void PanelSlideAnimation::onEnable() {
  if (!actWhenEnabled) return;
  SetOffset();
  actNow = true;
  endedAnimation = false;
}

void PanelSlideAnimation::onDisable() { endedAnimation = false; }

// Leaves endedAnimation alone, so a panel that has already arrived stays where it is.
void PanelSlideAnimation::Animate() { actNow = true; }

void PanelSlideAnimation::SetOffset() {
  auto* rt = getRect.get();
  if (!rt) return;
  switch (slideFrom) {
    case SlideFrom::Left:
      rt->anchoredPosition = {-kSideX, originalPosition.y};
      break;
    case SlideFrom::Right:
      rt->anchoredPosition = {kSideX, originalPosition.y};
      break;
    case SlideFrom::Top:
      rt->anchoredPosition = {originalPosition.x, kSideY};
      break;
    case SlideFrom::Buttom:
      rt->anchoredPosition = {originalPosition.x, -kSideY};
      break;
  }
}

void PanelSlideAnimation::lateUpdate() {
  if (!actNow || endedAnimation) return;
  // Set off by a predecessor in this frame's pass: it starts on the next frame, whichever of the
  // two the engine visits first.
  if (heldFrame_ == time().frameCount) return;
  auto* rt = getRect.get();
  if (!rt) return;
  cb::AudioSource* sound = slidingAudioSource.get();
  // Started only when silent, so panels sharing one source do not restart it every frame.
  if (sound && playSound && !sound->isPlaying()) sound->play();

  // At 50 frames per second a step is 40 units, so a panel starting 2000 units away arrives after
  // 50 frames.
  rt->anchoredPosition = moveTowards(rt->anchoredPosition, originalPosition,
                                     kSpeed * static_cast<float>(time().unscaledDeltaTime));
  if (glm::distance(rt->anchoredPosition, originalPosition) >= kArrival) return;

  if (sound && playSound && sound->isPlaying()) sound->stop();
  // Snaps away the remainder, which is below kArrival, so repeated slides end on exactly the same
  // spot.
  rt->anchoredPosition = originalPosition;
  endedAnimation = true;
  for (auto& next : playWhenThisEnds) {
    if (auto* n = next.get()) {
      n->actNow = true;
      // Without this mark, a panel visited later in the same pass would move one frame earlier
      // than one already visited.
      n->heldFrame_ = time().frameCount;
    }
  }
  // Panels with actWhenEnabled stay enabled here, idle through endedAnimation until onEnable
  // clears it.
  if (!actWhenEnabled) setEnabled(false);
}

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
