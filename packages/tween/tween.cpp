/*
 * Advances a clock in update, turns it into a vector with valueAt and writes that to the object
 * with apply. The controls share playing_, finished_ and the frame stamp playFrame_: play and
 * rewind stamp the current frame, and update skips that frame so its delta is not counted. valueAt
 * depends only on the time passed in and the public settings, so an edited setting shows at the
 * next write.
 */
#include "packages/tween/tween.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"

namespace cb {

namespace {
// A one-shot counts as done this close to its duration (180 frames of 1/60 s are 3 s).
constexpr double kDoneSlack = 1e-7;
}  // namespace

void Tween::describe(Fields& f) {
  f.field("kind", kind);
  f.field("from", from);
  f.field("to", to);
  f.field("duration", duration);
  f.field("easing", easing);
  f.field("loop", loop);
  f.field("useRealTime", useRealTime);
  f.field("playOnStart", playOnStart);
  f.field("onComplete", onComplete);
}

void Tween::operations(Operations& ops) {
  ops.add("play", &Tween::play);
  ops.add("pause", &Tween::pause);
  ops.add("rewind", &Tween::rewind);
  ops.add("restart", &Tween::restart);
}

void Tween::start() {
  if (playOnStart && !playing_) play();
}

void Tween::play() {
  // A repeated call must not stamp the frame again, or a running tween would lose that frame's
  // time.
  if (playing_) return;
  if (finished_) {
    elapsed_ = 0;
    finished_ = false;
  }
  playing_ = true;
  playFrame_ = engine().time().frameCount;
  apply(valueAt(elapsed_));
}

void Tween::rewind() {
  elapsed_ = 0;
  finished_ = false;
  playFrame_ = engine().time().frameCount;
  apply(valueAt(0));
}

void Tween::restart() {
  rewind();
  play();
}

void Tween::update() {
  if (!playing_ || engine().time().frameCount == playFrame_) return;
  const Time& t = engine().time();
  elapsed_ += useRealTime ? t.unscaledDeltaTime : t.deltaTime;
  // Writes `to` itself instead of the curve's last value, so the end is exact whatever the
  // rounding or easing.
  if (loop == TweenLoop::Once && elapsed_ + kDoneSlack >= duration) {
    elapsed_ = duration;
    apply(to);
    // The flags are settled before the event, so a handler that calls play() or restart() really
    // starts the tween again.
    playing_ = false;
    finished_ = true;
    onComplete.invoke();
    return;
  }
  apply(valueAt(elapsed_));
}

glm::vec3 Tween::valueAt(double seconds) const {
  double d = duration;
  double phase;  // 0..1 of the way from `from` to `to`
  // Avoids dividing by zero. A looping tween with no duration rests at `to` and does not complete.
  if (d <= 0) {
    phase = 1;
  } else if (loop == TweenLoop::Once) {
    phase = std::min(seconds / d, 1.0);
  } else if (loop == TweenLoop::Loop) {
    phase = std::fmod(seconds, d) / d;
  } else {
    // One cycle lasts 2d, the second half running backwards: with d = 2, second 3 gives 2 - 1.5 =
    // 0.5, on the way back.
    double c = std::fmod(seconds, 2 * d);
    phase = c <= d ? c / d : 2 - c / d;
  }
  float k = ease(easing, static_cast<float>(phase));
  return from + (to - from) * k;
}

void Tween::apply(const glm::vec3& v) {
  SceneObject& o = object();
  auto* rt = o.get<ui::RectTransform>();
  switch (kind) {
    case TweenKind::Move:
      if (rt) rt->anchoredPosition = glm::vec2(v);
      else o.setLocalPosition(v);
      break;
    case TweenKind::Scale:
      if (rt) rt->localScale = v;
      else o.setLocalScale(v);
      break;
    case TweenKind::Rotate:
      if (rt) rt->rotation = v.z;
      else o.setLocalEulerAngles(v);
      break;
    case TweenKind::Fade:
      if (auto* group = o.get<ui::CanvasGroup>()) {
        group->alpha = v.x;
      } else {
        for (auto* g : o.getAll<ui::Graphic>()) g->setAlpha(v.x);
      }
      break;
  }
}

}  // namespace cb
