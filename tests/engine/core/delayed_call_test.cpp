/*
 * Checks calls scheduled by operation name on a behaviour: single, repeating, cancelled and
 * unknown ones. Caller maps names to its methods in operations() and stores the game time of each
 * call, so a test can check both how often and when it fired. World loads a one-object scene and
 * keeps a pointer to its Caller, and seconds() drives the engine in 1/60 s frames.
 */
#include <gtest/gtest.h>

#include "engine/core/core.hpp"

namespace {

struct Caller : cb::Behaviour {
  std::vector<double> calls;
  int withArg = 0;
  void tick() { calls.push_back(time().time); }
  void selfCancel() {
    calls.push_back(time().time);
    cancelInvoke("selfCancel");
  }
  void operations(cb::Operations& ops) override {
    ops.add("tick", &Caller::tick);
    ops.add("selfCancel", &Caller::selfCancel);
  }
};

struct World {
  cb::Engine engine;
  Caller* c = nullptr;
  World() {
    engine.registerScene("S", [](cb::Scene& s) { s.create("c").add<Caller>(); });
    engine.loadSceneNow("S");
    c = engine.findObjectOfType<Caller>();
  }
  void seconds(double s) { engine.advance(s, 1.0 / 60); }
};

TEST(DelayedCall, OneShotFiresOnceAtItsTime) {
  World w;
  w.c->invoke("tick", 2.0);
  EXPECT_TRUE(w.c->isInvoking("tick"));
  w.seconds(1.95);
  EXPECT_TRUE(w.c->calls.empty());
  // 1.95 s stops short of the due time; 0.06 s more brings the total to 2.01 s, just past it.
  w.seconds(0.06);
  ASSERT_EQ(w.c->calls.size(), 1u);
  EXPECT_NEAR(w.c->calls[0], 2.0, 1e-6);
  w.seconds(5);
  EXPECT_EQ(w.c->calls.size(), 1u);
  EXPECT_FALSE(w.c->isInvoking("tick"));
}

TEST(DelayedCall, RepeatingFiresAtFirstThenEveryInterval) {
  World w;
  w.c->invokeRepeating("tick", 3.0, 1.0);
  w.seconds(6.01);
  // Due at 3, 4, 5 and 6 s; the extra 0.01 s leaves room for rounding at the last one.
  ASSERT_EQ(w.c->calls.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(w.c->calls[static_cast<std::size_t>(i)], 3.0 + i, 1e-6);
  w.c->cancelInvoke("tick");
  w.seconds(3);
  EXPECT_EQ(w.c->calls.size(), 4u);
}

TEST(DelayedCall, KeepsRunningWhileInactiveAndEndsWithTheBehaviour) {
  World w;
  w.c->invoke("tick", 1.0);
  w.c->object().setActive(false);
  w.seconds(1.1);
  EXPECT_EQ(w.c->calls.size(), 1u);
  w.c->object().setActive(true);
  w.c->invokeRepeating("tick", 0.5, 0.5);
  w.engine.destroy(w.c->object());
  w.seconds(2);  // the behaviour is gone: nothing fires, nothing crashes
  EXPECT_EQ(w.engine.delayedCalls().count(), 0u);
}

TEST(DelayedCall, CountsScaledTime) {
  World w;
  w.engine.setTimeScale(0);
  w.c->invoke("tick", 0.5);
  // No game time passes at scale 0, so the whole 0.5 s delay is still to run when the scale
  // returns to 1.
  w.seconds(3);
  EXPECT_TRUE(w.c->calls.empty());
  w.engine.setTimeScale(1);
  w.seconds(0.51);
  EXPECT_EQ(w.c->calls.size(), 1u);
}

TEST(DelayedCall, CancelFromInsideAndUnknownNames) {
  World w;
  cb::LogCapture log;
  w.c->invokeRepeating("selfCancel", 0.1, 0.1);
  w.c->invoke("noSuchOperation", 0.1);
  w.seconds(1);
  // Several 0.1 s intervals fit in the second, but the first call cancels the repeat from within
  // itself.
  EXPECT_EQ(w.c->calls.size(), 1u);
  EXPECT_TRUE(log.contains("noSuchOperation"));
}

}  // namespace
