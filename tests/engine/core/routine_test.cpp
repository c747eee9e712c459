/*
 * Checks when routines resume and what ends them. Waiter's routines suspend on one kind of wait
 * each and record the time, frame or step count when they go on; World holds one Waiter in a
 * loaded scene and frames() runs the engine at 1/60 s a frame. A test starts a routine, runs a
 * counted number of frames and reads the Waiter's fields. Cases that vary a setting build a new
 * World each, so no time or routine carries over.
 */
#include <gtest/gtest.h>

#include "engine/core/core.hpp"

namespace {

struct Waiter : cb::Behaviour {
  // Negative means not fired yet; the tests rely on this, as real firing times are zero or more.
  double firedAt = -1;
  int frameFired = -1;
  int steps = 0;
  bool innerDone = false;

  cb::Routine afterSeconds(double s) {
    co_await cb::waitSeconds(s);
    firedAt = time().time;
    frameFired = static_cast<int>(time().frameCount);
  }
  cb::Routine afterRealSeconds(double s) {
    co_await cb::waitRealSeconds(s);
    firedAt = time().unscaledTime;
  }
  cb::Routine inner() {
    co_await cb::waitSeconds(0.5);
    innerDone = true;
  }
  // Resumes when inner() has run to its end, so firedAt also shows when the nested routine
  // finished.
  cb::Routine outer() {
    co_await inner();
    firedAt = time().time;
  }
  cb::Routine counting() {
    for (;;) {
      co_await cb::endOfPhysicsStep();
      ++steps;
    }
  }
  cb::Routine stopsItself() {
    co_await cb::nextFrame();
    stopAllRoutines();
    firedAt = 1;  // still runs to the next suspension; then the routine is gone
    co_await cb::nextFrame();
    firedAt = 2;
  }
};

struct World {
  cb::Engine engine;
  Waiter* w = nullptr;
  World() {
    engine.registerScene("S", [](cb::Scene& s) { s.create("w").add<Waiter>(); });
    engine.loadSceneNow("S");
    w = engine.findObjectOfType<Waiter>();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.runFrame(1.0 / 60);
  }
};

TEST(Routine, ThreeSecondWaitFiresAtThreeNotBefore) {
  struct Case {
    double scale;
    int framesBefore;  // frames after which it must not have fired yet
    int framesAt;      // the frame on which it fires
  };
  // At 1/60 s frames: 3 s of scaled time is frame 180 at scale 1, 22.5 → 23 at 8, never at 0.
  for (Case c : {Case{1, 179, 180}, Case{8, 22, 23}, Case{0.5, 359, 360}}) {
    World world;
    world.engine.setTimeScale(c.scale);
    world.w->startRoutine(world.w->afterSeconds(3));
    world.frames(c.framesBefore);
    EXPECT_LT(world.w->firedAt, 0) << "scale " << c.scale;
    world.frames(c.framesAt - c.framesBefore);
    EXPECT_EQ(world.w->frameFired, c.framesAt) << "scale " << c.scale;
    // The clock is a sum of many 1/60 s frames and may land a hair under 3, hence the small
    // allowance.
    EXPECT_GE(world.w->firedAt + 1e-6, 3.0);
  }
}

TEST(Routine, ScaledWaitsHoldAtZeroAndCrawlAtOneThousandth) {
  World world;
  world.engine.setTimeScale(0);
  world.w->startRoutine(world.w->afterSeconds(0.5));
  world.frames(600);
  EXPECT_LT(world.w->firedAt, 0);
  world.engine.setTimeScale(0.001);
  world.frames(600);  // 10 s of real time is 0.01 s of game time
  EXPECT_LT(world.w->firedAt, 0);
  world.engine.setTimeScale(1);
  world.frames(30);
  // The crawl left 0.01 s on the clock. After 29 more frames it reads about 0.493, still short of
  // 0.5; the 30th brings 0.51.
  EXPECT_NEAR(world.w->firedAt, 0.51, 1e-6);
}

TEST(Routine, RealTimeWaitsRunDuringPause) {
  World world;
  world.engine.setTimeScale(0);
  world.w->startRoutine(world.w->afterRealSeconds(1));
  world.frames(59);
  EXPECT_LT(world.w->firedAt, 0);
  world.frames(1);
  // Measured on the unscaled clock, which reaches 1 s at frame 60 though game time stands still.
  EXPECT_NEAR(world.w->firedAt, 1.0, 1e-9);
}

TEST(Routine, NestedRoutineIsAwaited) {
  World world;
  world.w->startRoutine(world.w->outer());
  world.frames(29);
  EXPECT_FALSE(world.w->innerDone);
  world.frames(1);
  EXPECT_TRUE(world.w->innerDone);
  // The outer routine goes on in the same frame in which the inner one ends, frame 30, with no
  // extra frame between.
  EXPECT_NEAR(world.w->firedAt, 0.5, 1e-6);
}

TEST(Routine, PhysicsStepWaitsResumeOncePerStep) {
  World world;
  world.w->startRoutine(world.w->counting());
  world.frames(60);
  // One second holds 50 steps of 0.02 s, fewer than its 60 frames, so a wait that resumed per
  // frame would give a different count.
  EXPECT_EQ(world.w->steps, 50);
}

TEST(Routine, EndsByHandleByBehaviourByDeactivationAndByDestruction) {
  enum class How { Handle, All, Deactivate, Destroy, Disable };
  for (How how : {How::Handle, How::All, How::Deactivate, How::Destroy, How::Disable}) {
    World world;
    auto h = world.w->startRoutine(world.w->afterSeconds(1));
    // Ten frames are about 0.17 s, so the 1 s wait is still pending when the routine is ended.
    world.frames(10);
    switch (how) {
      case How::Handle:
        world.w->stopRoutine(h);
        break;
      case How::All:
        world.w->stopAllRoutines();
        break;
      case How::Deactivate:
        world.w->object().setActive(false);
        break;
      case How::Destroy:
        world.engine.destroy(world.w->object());
        break;
      case How::Disable:
        world.w->setEnabled(false);
        break;
    }
    // The Waiter is gone after the next frame, so this case checks the engine's routine count
    // instead of reading its fields.
    if (how == How::Destroy) {
      world.frames(100);
      EXPECT_EQ(world.engine.routines().count(), 0u);
      continue;
    }
    world.frames(100);
    // Switched back on to show that the routine was ended, not merely paused: it must stay silent
    // although its time has long passed.
    if (how == How::Deactivate) world.w->object().setActive(true);
    world.frames(10);
    // Disabling a behaviour leaves its routines running; every other way ends them.
    if (how == How::Disable) EXPECT_GT(world.w->firedAt, 0);
    else EXPECT_LT(world.w->firedAt, 0) << static_cast<int>(how);
  }
}

TEST(Routine, StoppingItselfFromInsideIsSafe) {
  World world;
  world.w->startRoutine(world.w->stopsItself());
  world.frames(5);
  // 1 shows that the body went on after stopAllRoutines(); 2 would mean it had been resumed once
  // more.
  EXPECT_EQ(world.w->firedAt, 1);
  EXPECT_EQ(world.engine.routines().count(), 0u);
}

TEST(Routine, NotStartedOnInactiveObject) {
  World world;
  cb::LogCapture log;
  world.w->object().setActive(false);
  // A refused start returns a handle that tests false, and logs the reason.
  EXPECT_FALSE(world.w->startRoutine(world.w->afterSeconds(0)));
  EXPECT_TRUE(log.contains("inactive"));
}

}  // namespace
