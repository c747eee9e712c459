#pragma once
// A stepped approach: a value closing in on a target by a fixed amount of "time" per step, not by
// the time that passed. Each step adds `increment` to an elapsed counter, reads the curve at the
// elapsed share of the duration (clamped to 0..1), smooth-steps it (3p^2 - 2p^3) and blends the
// value as it stands now towards the target by that weight. Since the value is re-read each step,
// it closes in faster than the curve alone, and once the curve reads 1 it lands on the target.
//
// Stepped once per displayed frame with a fixed increment, it runs at the same pace whatever the
// time scale (through a pause) and its speed follows the frame rate.

#include <glm/glm.hpp>

#include "packages/tween/tween_curve.hpp"

namespace cb {

class Approach {
 public:
  Approach(float duration, double increment) : duration_(duration), increment_(increment) {}

  // Advances the counter and returns the blend weight of this step (0..1).
  float advance(const TweenCurve& curve);
  void reset() { elapsed_ = 0; }
  double elapsed() const { return elapsed_; }

  template <class V>
  V step(const V& current, const V& target, const TweenCurve& curve) {
    float s = advance(curve);
    return target * s + current * (1 - s);
  }

 private:
  float duration_;
  double increment_;
  double elapsed_ = 0;
};

// Whether two values are closer than `tolerance` (distance for vectors, difference for numbers).
inline bool near(float a, float b, float tolerance) { return glm::abs(a - b) < tolerance; }
template <int N>
bool near(const glm::vec<N, float>& a, const glm::vec<N, float>& b, float tolerance) {
  return glm::distance(a, b) < tolerance;
}

}  // namespace cb
