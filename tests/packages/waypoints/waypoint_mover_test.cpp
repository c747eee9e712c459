/*
 * Flies a camera along waypoints and checks when the flight ends, where the camera is and which
 * way it faces. Each test builds its own Flight, sets up the mover, calls startMoving() and steps
 * fixed frames of 1/60 s, so a duration can be checked as an exact frame count. Flight counts the
 * end events, which shows both a missing end and a repeated one.
 */
#include <gtest/gtest.h>

#include "engine/core/core.hpp"
#include "packages/waypoints/waypoint_mover.hpp"
#include "packages/waypoints/waypoint_path.hpp"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A camera with a mover, and a 30 m straight path made of three child waypoints after the first.
struct Flight {
  cb::Engine engine;
  cb::SceneObject* camera = nullptr;
  cb::SceneObject* target = nullptr;
  cb::WaypointMover* mover = nullptr;
  cb::WaypointPath* path = nullptr;
  int ends = 0;

  Flight() {
    cb::Log::get().setEcho(false);
    engine.registerScene("S", [&](cb::Scene& s) {
      auto& route = s.create("Route");
      path = route.add<cb::WaypointPath>();
      // Waypoints at z = 0, 10, 20 and 30, all at height 20, so the path is 30 m long.
      for (int i = 0; i < 4; ++i)
        s.create("P" + std::to_string(i), &route).setPosition({0, 20, 10.0f * i});
      target = &s.create("Target");
      target->setPosition({100, 0, 0});
      camera = &s.create("CutSceneCamera");
      mover = camera->add<cb::WaypointMover>();
      mover->path = path;
    });
    engine.loadSceneNow("S");
    // Added after the load, because the mover does not exist until the scene callback has run.
    mover->onEnd.addListener([this] { ++ends; });
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.runFrame(kFrame);
  }
};

}  // namespace

// Frames to the end are length / (speed * scale) * 60. At 5 m/s and scale 2 that is 30 / 10 * 60 =
// 180; in unscaled time the scale drops out, so 15 m/s takes 120.
TEST(WaypointMover, RaisesItsEndOnceWhenTheDistanceIsCoveredInItsTime) {
  struct Case {
    const char* name;
    float speed;
    double timeScale;
    bool scaled;
    int framesToEnd;  // -1: never within 20 s
  };
  const std::vector<Case> cases = {
      {"10 m/s over 30 m takes 3 s", 10, 1, true, 180},
      {"5 m/s at double speed takes 3 s of real time", 5, 2, true, 180},
      {"paused game time holds it", 10, 0, true, -1},
      {"real time ignores the time scale", 15, 0, false, 120},
      {"real time ignores a slow time scale", 10, 0.001, false, 180},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Flight f;
    f.mover->speed = k.speed;
    f.mover->useScaledTime = k.scaled;
    f.mover->smoothing = cb::PathSmoothing::Linear;
    f.engine.setTimeScale(k.timeScale);
    f.mover->startMoving();
    EXPECT_EQ(f.camera->position(), glm::vec3(0, 20, 0));
    if (k.framesToEnd < 0) {
      f.frames(1200);
      EXPECT_EQ(f.ends, 0);
      EXPECT_TRUE(f.mover->isMoving());
      continue;
    }
    // Stops one frame short, so the single frame after it pins the end to the exact frame, neither
    // early nor late.
    f.frames(k.framesToEnd - 1);
    EXPECT_EQ(f.ends, 0);
    EXPECT_TRUE(f.mover->isMoving());
    EXPECT_LT(f.camera->position().z, 30.0f);
    f.frames(1);
    EXPECT_EQ(f.ends, 1);
    EXPECT_FALSE(f.mover->isMoving());
    EXPECT_EQ(f.camera->position(), glm::vec3(0, 20, 30));
    // Two more seconds show that a finished mover does not raise its end again.
    f.frames(120);
    EXPECT_EQ(f.ends, 1);
  }
}

// The trip flow switches the camera on, sets its path and starts it from a behaviour's hook, and
// only then subscribes to the end: the frame of the start is not travelled and the end still heard.
TEST(WaypointMover, StartedFromAHookCountsFromThatFrameAndCanBeListenedToAfterwards) {
  struct Starter : cb::Behaviour {
    cb::WaypointMover* mover = nullptr;
    int ends = 0;
    bool done = false;
    void update() override {
      if (done) return;
      done = true;
      // Starting before subscribing is the order under test; it works because startMoving() does
      // not raise the end itself.
      mover->startMoving();
      mover->onEnd.addListener([this] { ++ends; });
    }
  };
  Flight f;
  f.mover->speed = 10;
  auto* starter = f.engine.createObject("Flow").add<Starter>();
  starter->mover = f.mover;
  f.frames(1);  // the starter's start frame
  // The start frame covers no distance, so after 179 more the camera is one frame short of its 3
  // s, and the next one ends the flight.
  f.frames(179);
  EXPECT_EQ(starter->ends, 0);
  f.frames(1);
  EXPECT_EQ(starter->ends, 1);
}

TEST(WaypointMover, StoppingEndsSilentlyAndStartingAgainFliesTheWholePath) {
  Flight f;
  f.mover->startMoving();
  f.frames(60);
  f.mover->stop();
  float heldAt = f.camera->position().z;
  f.frames(300);
  EXPECT_EQ(f.ends, 0);
  EXPECT_EQ(f.camera->position().z, heldAt);
  // A second flight on another path, given as points.
  f.mover->setPoints({{0, 5, 0}, {20, 5, 0}});
  f.mover->startMoving();
  EXPECT_EQ(f.camera->position(), glm::vec3(0, 5, 0));
  f.frames(120);
  EXPECT_EQ(f.ends, 1);
  EXPECT_EQ(f.camera->position(), glm::vec3(20, 5, 0));
}

TEST(WaypointMover, FacesWhereItGoesOrItsTarget) {
  Flight f;
  f.mover->smoothing = cb::PathSmoothing::Linear;
  // With 0 the camera turns at once instead of easing, so its direction can be compared exactly,
  // even after the single frame below.
  f.mover->rotationSpeed = 0;
  f.mover->lookOffset = {0, -1, 0};
  f.mover->startMoving();
  f.frames(30);
  // The aim point lies lookAhead metres further along the straight +z path and 1 m lower because
  // of the offset.
  glm::vec3 ahead = glm::normalize(glm::vec3(0, -1, f.mover->lookAhead));
  EXPECT_NEAR(glm::dot(f.camera->forward(), ahead), 1.0f, 1e-5f);
  EXPECT_NEAR(f.camera->right().y, 0.0f, 1e-5f);  // no roll

  f.mover->facing = cb::MoverFacing::LookAtTarget;
  f.mover->lookAtTarget = f.target;
  // Cleared so that the camera aims at the target itself and not 1 m below it.
  f.mover->lookOffset = glm::vec3(0);
  f.frames(1);
  glm::vec3 toTarget = glm::normalize(f.target->position() - f.camera->position());
  EXPECT_NEAR(glm::dot(f.camera->forward(), toTarget), 1.0f, 1e-5f);
}

TEST(WaypointMover, TurnsSmoothlyIntoACorner) {
  Flight f;
  f.mover->setPoints({{0, 10, 0}, {0, 10, 40}, {40, 10, 40}});
  f.mover->speed = 20;
  f.mover->rotationSpeed = 3;
  f.mover->startMoving();
  float biggestTurn = 0;
  glm::vec3 last = f.camera->forward();
  while (f.mover->isMoving()) {
    f.frames(1);
    // Rounding can push the dot product of two equal directions just above 1, where acos gives
    // NaN, so it is capped first.
    biggestTurn = std::max(
        biggestTurn, glm::degrees(std::acos(std::min(1.0f, glm::dot(last, f.camera->forward())))));
    last = f.camera->forward();
  }
  EXPECT_EQ(f.ends, 1);
  EXPECT_LT(biggestTurn, 5.0f);  // degrees per frame: a glide, not a snap
  // The last leg runs along +x; 0.7 allows the eased turn to lag by about 45 degrees at the end.
  EXPECT_GT(glm::dot(f.camera->forward(), glm::vec3(1, 0, 0)), 0.7f);
}

TEST(WaypointMover, AnEmptyPathEndsAtTheNextFrameAndSaysSoOnce) {
  cb::LogCapture log;
  Flight f;
  f.mover->setPoints({});
  f.mover->startMoving();
  EXPECT_EQ(f.ends, 0);
  f.frames(1);
  EXPECT_EQ(f.ends, 1);
  f.mover->startMoving();
  f.frames(1);
  EXPECT_EQ(f.ends, 2);
  // Two flights, two ends, but one message: the warning is not repeated on the second start.
  EXPECT_EQ(log.count("no waypoints"), 1);
}
