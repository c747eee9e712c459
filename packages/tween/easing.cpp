/*
 * Turns linear progress into eased progress with closed-form curves, picked by one switch over the
 * easing kind. Nothing here keeps state, so callers own the clock and may sample in any order.
 * Input is clamped first, so progress beyond either end gives that end's value.
 */
#include "packages/tween/easing.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cb {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The usual overshoot of the back curves (about 10 %).
constexpr float kBack = 1.70158f;
// InOutBack halves the height of each half, which would halve the overshoot too. At 2.595 the
// full-size curve dips about 0.2, so the halved one is back at 0.1.
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas of equal curvature, each shifted by u and raised by lift so that they meet at 1.
// At t = 1/d the first gives 1, and the second gives 0.25 + 0.75 = 1.
float outBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  float u;
  float lift;
  if (t < 2 / d) {
    u = t - 1.5f / d, lift = 0.75f;
  } else if (t < 2.5f / d) {
    u = t - 2.25f / d, lift = 0.9375f;
  } else {
    u = t - 2.625f / d, lift = 0.984375f;
  }
  return n * u * u + lift;
}

}  // namespace

float ease(Easing e, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (e) {
    case Easing::Linear:
      return t;
    case Easing::InQuad:
      return t * t;
    case Easing::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case Easing::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Easing::InCubic:
      return t * t * t;
    case Easing::OutCubic:
      return 1 - std::pow(1 - t, 3.0f);
    case Easing::InOutCubic:
      return t < 0.5f ? 4 * t * t * t : 1 - 4 * std::pow(1 - t, 3.0f);
    case Easing::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Easing::OutSine:
      return std::sin(t * kPi / 2);
    case Easing::InOutSine:
      return (1 - std::cos(t * kPi)) / 2;
    case Easing::InBack:
      return (kBack + 1) * t * t * t - kBack * t * t;
    case Easing::OutBack: {
      float u = t - 1;
      return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case Easing::InOutBack: {
      if (t < 0.5f) {
        float u = 2 * t;
        return u * u * ((kBackInOut + 1) * u - kBackInOut) / 2;
      }
      float u = 2 * t - 2;
      return (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2) / 2;
    }
    case Easing::InElastic:
      // The formula leaves about -0.0005 at t = 0, so the ends are returned exactly.
      if (t == 0 || t == 1) return t;
      return -std::pow(2.0f, 10 * t - 10) * std::sin((10 * t - 10.75f) * (2 * kPi / 3));
    case Easing::OutElastic:
      if (t == 0 || t == 1) return t;
      return std::pow(2.0f, -10 * t) * std::sin((10 * t - 0.75f) * (2 * kPi / 3)) + 1;
    case Easing::InOutElastic: {
      if (t == 0 || t == 1) return t;
      float s = std::sin((20 * t - 11.125f) * (2 * kPi / 4.5f));
      return t < 0.5f ? -std::pow(2.0f, 20 * t - 10) * s / 2
                      : std::pow(2.0f, -20 * t + 10) * s / 2 + 1;
    }
    case Easing::OutBounce:
      return outBounce(t);
  }
  return t;
}

}  // namespace cb
