/*
 * Checks cb::ease at sampled progress values. The curves with a simple closed form are compared
 * with a table at a quarter and at a half, and the elastic ones by how far they swing outside the
 * range 0 to 1.
 */
#include <gtest/gtest.h>

#include "packages/tween/easing.hpp"

TEST(Easing, EveryCurveStartsAtZeroEndsAtOneAndShapesTheMiddleAsNamed) {
  using E = cb::Easing;
  struct Case {
    E e;
    float quarter, half;  // ease(0.25), ease(0.5)
  };
  // InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125. The back curves leave the range on purpose:
  // InBack dips below 0 and OutBack is already past 1 at the half.
  const std::vector<Case> cases = {
      {E::Linear, 0.25f, 0.5f},
      {E::InQuad, 0.0625f, 0.25f},
      {E::OutQuad, 0.4375f, 0.75f},
      {E::InOutQuad, 0.125f, 0.5f},
      {E::InCubic, 0.015625f, 0.125f},
      {E::OutCubic, 0.578125f, 0.875f},
      {E::InOutCubic, 0.0625f, 0.5f},
      {E::InSine, 0.0761205f, 0.2928932f},
      {E::OutSine, 0.3826834f, 0.7071068f},
      {E::InOutSine, 0.1464466f, 0.5f},
      {E::InBack, -0.0641366f, -0.0876975f},
      {E::OutBack, 0.8174098f, 1.0876975f},
      {E::InOutBack, -0.0996818f, 0.5f},
      {E::OutBounce, 0.4726563f, 0.765625f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.e));
    EXPECT_NEAR(cb::ease(k.e, 0), 0.0f, 1e-6f);
    EXPECT_NEAR(cb::ease(k.e, 1), 1.0f, 1e-6f);
    EXPECT_NEAR(cb::ease(k.e, 0.25f), k.quarter, 1e-5f);
    EXPECT_NEAR(cb::ease(k.e, 0.5f), k.half, 1e-5f);
    EXPECT_EQ(cb::ease(k.e, 1.5f), cb::ease(k.e, 1.0f));  // progress is clamped
  }
}

TEST(Easing, ElasticCurvesOvershootAndSettle) {
  for (cb::Easing e : {cb::Easing::InElastic, cb::Easing::OutElastic, cb::Easing::InOutElastic}) {
    SCOPED_TRACE(static_cast<int>(e));
    EXPECT_EQ(cb::ease(e, 0), 0.0f);
    EXPECT_EQ(cb::ease(e, 1), 1.0f);
    // Starting from the end values means that a sample moves lo or hi only by leaving the range 0
    // to 1.
    float lo = 0, hi = 1;
    for (int i = 1; i < 100; ++i) {
      float v = cb::ease(e, i / 100.0f);
      lo = std::min(lo, v), hi = std::max(hi, v);
    }
    // One side is enough, since an ease-in swings below 0 near its start and an ease-out above 1
    // near its end.
    EXPECT_TRUE(lo < -0.01f || hi > 1.01f);
  }
  EXPECT_GT(cb::ease(cb::Easing::OutElastic, 0.15f), 1.0f);
}
