/*
 * Builds curves as lists of keyframes and exposes those keys as fields. Straight, constant and
 * sampled shapes all end up as an AnimationCurve, so evaluation has a single path.
 */
#include "packages/tween/tween_curve.hpp"

#include <algorithm>

namespace cb {

namespace {

// Gives a Keyframe the describe method the field calls need; the reference makes writes land in
// the list being edited.
struct KeyFields {
  Keyframe& k;
  void describe(Fields& f) {
    f.field("time", k.time);
    f.field("value", k.value);
    f.field("inTangent", k.inTangent);
    f.field("outTangent", k.outTangent);
  }
};

}  // namespace

TweenCurve::TweenCurve() : curve_(linear().curve_) {}

TweenCurve TweenCurve::linear() {
  // Slopes of 1 so that a Smooth interpolation set later still draws the straight line.
  return TweenCurve(AnimationCurve({{0, 0, 1, 1}, {1, 1, 1, 1}}));
}

TweenCurve TweenCurve::constant(float value) {
  return TweenCurve(AnimationCurve({{0, value}, {1, value}}));
}

TweenCurve TweenCurve::of(Easing easing, int samples) {
  // At least one interval, so the division below is never by zero; 4 samples give keys at 0, 0.25,
  // 0.5, 0.75 and 1.
  samples = std::max(samples, 1);
  std::vector<Keyframe> keys;
  for (int i = 0; i <= samples; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(samples);
    keys.push_back({t, ease(easing, t)});
  }
  return TweenCurve(AnimationCurve(std::move(keys)));
}

void TweenCurve::describe(Fields& f) {
  // Fields work on copies, and the curve is rebuilt from them at the end.
  std::vector<Keyframe> keys = curve_.keys();
  int interpolation = static_cast<int>(curve_.interpolation());
  ListAccess access{[&keys] { return keys.size(); }, [&keys](std::size_t n) { keys.resize(n); },
                    [&keys](std::size_t i, Fields& inner) {
                      KeyFields key{keys[i]};
                      inner.field("[" + std::to_string(i) + "]", key);
                    }};
  f.list("keys", access);
  f.field("interpolation", interpolation);
  // Clamped before the cast, so a stored 7 becomes 2.
  interpolation = std::clamp(interpolation, 0, 2);
  curve_ = AnimationCurve(std::move(keys), static_cast<Interpolation>(interpolation));
}

}  // namespace cb
