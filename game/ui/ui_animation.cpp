#include "game/ui/ui_animation.hpp"

#include <cmath>
#include <functional>
#include <limits>

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "packages/tween/approach.hpp"

namespace game {

namespace {

using cb::ui::RectTransform;

constexpr float kArrival = 0.01f;

// The element's rotation in the UI plane summed over its UI parents: its world angle.
float worldAngle(const RectTransform& rt) {
  float sum = 0;
  for (const cb::SceneObject* o = &rt.object(); o; o = o->parent()) {
    if (auto* r = o->get<RectTransform>()) sum += r->rotation;
  }
  return sum;
}

float wrap360(float degrees) {
  float w = std::fmod(degrees, 360.0f);
  if (w < 0) w += 360;
  return w >= 360 ? 0 : w;
}

// World Euler angles as the engine reports them, each in [0, 360); UI elements turn about z only.
glm::vec3 readRotation(const RectTransform& rt) { return {0, 0, wrap360(worldAngle(rt))}; }

void writeRotation(RectTransform& rt, const glm::vec3& euler) {
  rt.rotation += euler.z - worldAngle(rt);
}

// How a routine reads and writes the value it animates; read gives false once the element is gone.
template <class V>
struct Channel {
  std::function<bool(V&)> read;
  std::function<void(const V&)> write;
};

// A layout value of the element, read and written as it stands (anchored position, local scale).
template <class V>
Channel<V> fieldOf(cb::Ref<RectTransform> self, V RectTransform::*field) {
  return {[self, field](V& v) {
            auto* rt = self.get();
            if (rt) v = rt->*field;
            return rt != nullptr;
          },
          [self, field](const V& v) {
            if (auto* rt = self.get()) rt->*field = v;
          }};
}

Channel<glm::vec2> positionOf(cb::Ref<RectTransform> self) {
  return fieldOf(self, &RectTransform::anchoredPosition);
}
Channel<glm::vec3> scaleOf(cb::Ref<RectTransform> self) {
  return fieldOf(self, &RectTransform::localScale);
}

Channel<glm::vec3> rotationOf(cb::Ref<RectTransform> self) {
  return {[self](glm::vec3& v) {
            auto* rt = self.get();
            if (rt) v = readRotation(*rt);
            return rt != nullptr;
          },
          [self](const glm::vec3& v) {
            if (auto* rt = self.get()) writeRotation(*rt, v);
          }};
}

// The opacity of the image; red, green and blue stay as they are.
Channel<float> alphaOf(cb::Ref<cb::ui::Image> image) {
  return {[image](float& v) {
            auto* img = image.get();
            if (img) v = img->color.a;
            return img != nullptr;
          },
          [image](const float& v) {
            if (auto* img = image.get()) img->color.a = v;
          }};
}

// What a kind raises at its end: its end event list when its flag is set. Of the loops only the
// move raises it, on each return to its start.
struct EndEvent {
  const bool* flag;
  cb::Event<>* event;
  bool inLoop;
};

// The one routine behind every forward animation and Reverse. Forward: to the end value, then
// (LOOP) back to the recorded start, forever. Reverse: one leg to the recorded start, no events,
// isPlaying untouched. The targets are read through pointers every frame, so the scene may change
// them while the routine runs.
template <class V>
cb::Routine animate(UIAnimation& self, Channel<V> ch, const V* end, const V* first, float duration,
                    EndEvent ev, bool reverse) {
  if (!reverse) self.isPlaying = true;
  const double increment = 0.5 * self.time().fixedDeltaTime;
  const bool loop = !reverse && self.animationT == UIAnimation::ANIM_TYPE::LOOP;
  bool steppedThisCycle = false;
  for (bool toEnd = !reverse;; toEnd = !toEnd) {
    const V& target = toEnd ? *end : *first;
    cb::Approach approach(duration, increment);
    for (;;) {
      V current{};
      if (!ch.read(current)) co_return;
      if (UIAnimation::Approximation(current, target, kArrival)) break;
      ch.write(approach.step(current, target, self.curve));
      steppedThisCycle = true;
      co_await cb::nextFrame();
    }
    ch.write(target);
    if (reverse) co_return;
    if (!loop) {
      if (*ev.flag) ev.event->invoke();
      self.isPlaying = false;
      co_await cb::nextFrame();
      co_return;
    }
    if (toEnd) continue;
    if (ev.inLoop && *ev.flag) ev.event->invoke();
    // Start and end within reach of each other: one cycle a frame rather than a frame that never
    // ends.
    if (!steppedThisCycle) co_await cb::nextFrame();
    steppedThisCycle = false;
  }
}

}  // namespace

bool UIAnimation::Approximation(const Boxed& a1, const Boxed& a2, float value) {
  if (std::holds_alternative<std::monostate>(a1)) return true;
  if (auto* p = std::get_if<glm::vec2>(&a1)) {
    if (auto* q = std::get_if<glm::vec2>(&a2)) return cb::near(*p, *q, value);
  }
  if (auto* p = std::get_if<glm::vec3>(&a1)) {
    if (auto* q = std::get_if<glm::vec3>(&a2)) return cb::near(*p, *q, value);
  }
  if (auto* p = std::get_if<float>(&a1)) {
    if (auto* q = std::get_if<float>(&a2)) return cb::near(*p, *q, value);
  }
  return true;
}

void UIAnimation::awake() {
  isPlaying = false;
  if (!rectTransform) rectTransform = object().get<RectTransform>();
  if (auto* rt = rectTransform.get()) {
    first_position = rt->anchoredPosition;
    first_scale = rt->localScale;
    first_rotation = readRotation(*rt);
  }
  first_alpha = std::numeric_limits<float>::quiet_NaN();
  if (auto* img = selfImage.get()) {
    // The image of this element itself, which selfImage is expected to be.
    auto* own = object().get<cb::ui::Image>();
    first_alpha = (own ? own : img)->color.a;
  }
}

void UIAnimation::start() {
  if (playOnAwake) Play();
}

void UIAnimation::Play() {
  stopAllRoutines();
  switch (animationType) {
    case ANIM_STYLE::MOVE:
      MoveUI(rectTransform.get(), move_duration);
      break;
    case ANIM_STYLE::SCALE:
      ScaleUI(rectTransform.get(), scale_duration);
      break;
    case ANIM_STYLE::ROTATE:
      RotateUI(rectTransform.get(), rotate_duration);
      break;
    case ANIM_STYLE::FADE:
      FadeUI(rectTransform.get(), fade_duration);
      break;
  }
}

void UIAnimation::ReversePlay() {
  stopAllRoutines();
  startRoutine(Reverse());
}

void UIAnimation::MoveUI(RectTransform* self, float duration) {
  startRoutine(Move(self, duration));
}
void UIAnimation::ScaleUI(RectTransform* self, float duration) {
  startRoutine(Scale(self, duration));
}
void UIAnimation::RotateUI(RectTransform* self, float duration) {
  startRoutine(Rotate(self, duration));
}
void UIAnimation::FadeUI(RectTransform*, float duration) { startRoutine(Fade(duration)); }

cb::Routine UIAnimation::Move(cb::Ref<RectTransform> self, float duration) {
  return animate(*this, positionOf(self), &move_finalDestination, &first_position, duration,
                 {&move_EndOfAnimation, &move_endEvent, true}, false);
}

cb::Routine UIAnimation::Scale(cb::Ref<RectTransform> self, float duration) {
  return animate(*this, scaleOf(self), &scale_finalScale, &first_scale, duration,
                 {&scale_EndOfAnimation, &scale_endEvent, false}, false);
}

cb::Routine UIAnimation::Rotate(cb::Ref<RectTransform> self, float duration) {
  return animate(*this, rotationOf(self), &rotate_finalRotation, &first_rotation, duration,
                 {&rotate_EndOfAnimation, &rotate_endEvent, false}, false);
}

cb::Routine UIAnimation::Fade(float duration) {
  if (!selfImage) {
    isPlaying = true;
    cb::logError("Fade can only available for game objects that have image component");
    return {};
  }
  // An image set after creation has no recorded opacity yet: its own is the start.
  if (std::isnan(first_alpha)) first_alpha = selfImage->color.a;
  return animate(*this, alphaOf(selfImage), &fade_finalAlpha, &first_alpha, duration,
                 {&fade_endOfAnimation, &fade_endEvent, false}, false);
}

cb::Routine UIAnimation::Reverse() {
  const EndEvent none{&isPlaying, nullptr, false};
  switch (animationType) {
    case ANIM_STYLE::MOVE:
      return animate(*this, positionOf(rectTransform), &first_position, &first_position,
                     move_duration, none, true);
    case ANIM_STYLE::SCALE:
      return animate(*this, scaleOf(rectTransform), &first_scale, &first_scale, scale_duration,
                     none, true);
    case ANIM_STYLE::ROTATE:
      return animate(*this, rotationOf(rectTransform), &first_rotation, &first_rotation,
                     rotate_duration, none, true);
    case ANIM_STYLE::FADE:
      if (!selfImage || std::isnan(first_alpha)) return {};
      return animate(*this, alphaOf(selfImage), &first_alpha, &first_alpha, fade_duration, none,
                     true);
  }
  return {};
}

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
}

}  // namespace game
