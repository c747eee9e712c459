#include <gtest/gtest.h>

#include "engine/core/json_fields.hpp"
#include "packages/tween/approach.hpp"
#include "packages/tween/tween_curve.hpp"

namespace {

// The step on which the blend weight first reaches 1 (the value lands on the target then).
int stepsToLand(cb::Approach a, const cb::TweenCurve& curve, int limit = 1000) {
  for (int i = 1; i <= limit; ++i) {
    if (a.advance(curve) == 1.0f) return i;
  }
  return -1;
}

}  // namespace

// The count is of steps, not seconds: the value lands exactly when the counter reaches the
// duration, even though ten additions of 0.01 fall short of 0.1 by a rounding error.
TEST(Approach, LandsOnTheStepTheCounterReachesTheDuration) {
  struct Case {
    float duration;
    double increment;
    int steps;
  };
  for (Case k : {Case{0.1f, 0.01, 10}, Case{0.3f, 0.01, 30}, Case{1, 0.02, 50}, Case{0, 0.01, 1}}) {
    SCOPED_TRACE(k.duration);
    EXPECT_EQ(stepsToLand(cb::Approach(k.duration, k.increment), cb::TweenCurve::linear()),
              k.steps);
  }
  EXPECT_EQ(stepsToLand(cb::Approach(0.1f, 0.01), cb::TweenCurve::constant(0)), -1);
}

// Each step blends the value as it stands, by the smooth-stepped curve: faster than the curve.
TEST(Approach, BlendsTheCurrentValueBySmoothStep) {
  cb::Approach a(1, 0.25);
  const cb::TweenCurve linear;
  EXPECT_FLOAT_EQ(a.advance(linear), 0.15625f);                    // p = 0.25
  glm::vec2 v = a.step(glm::vec2(0), glm::vec2(10, -10), linear);  // p = 0.5, s = 0.5
  EXPECT_EQ(v, glm::vec2(5, -5));
  a.reset();
  EXPECT_EQ(a.elapsed(), 0);
}

TEST(TweenCurve, ShapesComeFromKeysAndTheSceneSetsThemAsFields) {
  EXPECT_FLOAT_EQ(cb::TweenCurve().evaluate(0.3f), 0.3f);
  EXPECT_FLOAT_EQ(cb::TweenCurve().evaluate(2), 1);  // holds the end beyond the last key
  EXPECT_FLOAT_EQ(cb::TweenCurve::of(cb::Easing::InQuad).evaluate(0.5f), 0.25f);

  cb::TweenCurve curve;
  auto describe = [&](cb::Fields& f) { f.field("curve", curve); };
  nlohmann::json read = cb::readFields(describe);
  EXPECT_EQ(read["curve"]["keys"].size(), 2u);
  EXPECT_EQ(cb::writeField(describe, "curve.keys[1].value", 0.5, {}), "");
  EXPECT_FLOAT_EQ(curve.evaluate(1), 0.5f);
  EXPECT_EQ(cb::writeField(describe, "curve.interpolation", 2, {}), "");
  EXPECT_FLOAT_EQ(curve.evaluate(0.9f), 0);  // steps hold a key's value to the next key
}
