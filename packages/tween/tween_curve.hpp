#pragma once
// An easing curve set in the scene: keys of (fraction, progress) joined linearly, smoothly or as
// steps, holding the end values beyond the first and last key. The default is the straight line
// from (0, 0) to (1, 1). Unlike the fixed Easing shapes, a scene can give any shape, including a
// constant one, and the driver and templates see its keys as fields.

#include <vector>

#include "engine/anim/animation_curve.hpp"
#include "engine/core/fields.hpp"
#include "packages/tween/easing.hpp"

namespace cb {

class TweenCurve {
 public:
  TweenCurve();
  explicit TweenCurve(AnimationCurve curve) : curve_(std::move(curve)) {}
  static TweenCurve linear();
  static TweenCurve constant(float value);
  // The Easing shape sampled at `samples` + 1 points, joined linearly.
  static TweenCurve of(Easing easing, int samples = 32);

  float evaluate(float t) const { return curve_.evaluate(t); }
  const AnimationCurve& curve() const { return curve_; }

  // "keys" (time, value, inTangent, outTangent each) and "interpolation".
  void describe(Fields& f);

 private:
  AnimationCurve curve_;
};

}  // namespace cb
