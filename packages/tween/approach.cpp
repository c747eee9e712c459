#include "packages/tween/approach.hpp"

#include <algorithm>

#include "engine/core/time.hpp"

namespace cb {

float Approach::advance(const TweenCurve& curve) {
  elapsed_ += increment_;
  // A duration of 0 or less is over at once. Ten steps of 0.01 reach 0.1 although their sum falls
  // short of it by a rounding error.
  double share = duration_ > 0 ? elapsed_ / duration_ : 1;
  if (elapsed_ + kTimeEpsilon >= duration_) share = std::max(share, 1.0);
  float p = std::clamp(curve.evaluate(static_cast<float>(share)), 0.0f, 1.0f);
  return p * p * (3 - 2 * p);
}

}  // namespace cb
