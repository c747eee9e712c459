#include "packages/tween/approach.hpp"

#include <algorithm>

namespace cb {

float Approach::advance(const TweenCurve& curve) {
  elapsed_ += increment_;
  // A duration of 0 or less is already over: the first step lands.
  float share = duration_ > 0 ? static_cast<float>(elapsed_ / duration_) : 1.0f;
  float p = std::clamp(curve.evaluate(share), 0.0f, 1.0f);
  return p * p * (3 - 2 * p);
}

}  // namespace cb
