// Signal groups: the cycle's phases and timings, the lamps of their lights, passing on yellow.

#include <gtest/gtest.h>

#include "packages/traffic/light_model.hpp"
#include "packages/traffic/signal_group.hpp"
#include "packages/traffic/traffic_light.hpp"
#include "traffic_fixture.hpp"

namespace traffic_test {
namespace {

using cb::Approach;
using cb::Lamp;
using cb::SignalPhase;

// Checks the signal cycle at two levels: first as pure arithmetic on a time, then through a group
// in a scene that switches real lamp objects. The scene tests build one crossing with a light per
// approach, then either step frames so the clock advances by itself or set the clock straight to a
// moment of interest. The last test asks the group whether a car at a given distance and speed may
// cross.
constexpr Approach kApproaches[] = {Approach::North, Approach::East, Approach::South,
                                    Approach::West};

TEST(SignalTiming, PhasesFollowInOrderForTheirLengths) {
  // North-south is green 0-5, yellow 5-7, all red 7-8; east-west follows with 8-13, 13-15 and
  // 15-16. Times outside one cycle wrap both ways: -1 reads as 15, and 169 as 9, leaving 4 s of
  // east-west green.
  const cb::SignalTiming timing{5, 2, 1};  // a cycle of 16 s
  struct Case {
    double t;
    SignalPhase phase;
    double timeLeft;
  };
  const Case cases[] = {
      {0.0, SignalPhase::NorthSouthGreen, 5.0},
      {4.9, SignalPhase::NorthSouthGreen, 0.1},
      {5.0, SignalPhase::NorthSouthYellow, 2.0},
      {7.5, SignalPhase::ClearanceAfterNorthSouth, 0.5},
      {8.0, SignalPhase::EastWestGreen, 5.0},
      {13.5, SignalPhase::EastWestYellow, 1.5},
      {15.2, SignalPhase::ClearanceAfterEastWest, 0.8},
      {16.0, SignalPhase::NorthSouthGreen, 5.0},  // round again
      {-1.0, SignalPhase::ClearanceAfterEastWest, 1.0},
      {16.0 * 10 + 9, SignalPhase::EastWestGreen, 4.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    const cb::SignalState s = timing.at(c.t);
    EXPECT_EQ(s.phase, c.phase);
    EXPECT_NEAR(s.timeLeft, c.timeLeft, 1e-9);
  }
  EXPECT_DOUBLE_EQ(timing.cycle(), 16.0);
}

class SignalGroupTest : public TrafficTest {
 protected:
  // Null until buildCrossing() runs, so each test calls that first.
  cb::SignalGroup* group = nullptr;

  void buildCrossing(float green, float yellow, float allRed, float offset = 0) {
    // Lives until the function returns, so the lights and all four timings are in place before
    // construction ends.
    cb::Engine::ConstructionScope building(engine);
    const cb::TrafficLightLook lightLook = cb::makeTrafficLightLook();
    cb::SceneObject& o = scene().create("Crossing");
    for (Approach a : kApproaches) cb::buildTrafficLight(scene(), lightLook, a, {0, 0, 0}, &o);
    group = o.add<cb::SignalGroup>();
    group->greenTime = green;
    group->yellowTime = yellow;
    group->allRedTime = allRed;
    group->offset = offset;
  }
};

TEST_F(SignalGroupTest, LightsShowOneLampEachAndCrossAxesAreNeverOpenTogether) {
  buildCrossing(5, 2, 1);
  ASSERT_EQ(group->lights.size(), 4u);
  int lampChanges = 0;
  Lamp lastSouth = group->lamp(Approach::South);
  // A failed ASSERT leaves only this lambda, so the remaining frames still run.
  auto check = [&] {
    for (auto& ref : group->lights) {
      cb::TrafficLight* light = ref.get();
      ASSERT_NE(light, nullptr);
      int on = 0;
      for (Lamp l : {Lamp::Red, Lamp::Yellow, Lamp::Green}) {
        cb::SceneObject* lamp = light->lampObject(l);
        ASSERT_NE(lamp, nullptr);
        EXPECT_EQ(lamp->name, cb::lampName(l));
        if (lamp->activeSelf()) ++on;
      }
      ASSERT_EQ(on, 1);
      EXPECT_EQ(light->lampObject(Lamp::Red)->activeSelf(), group->isRed(light->approach));
    }
    // Open means not red, so yellow counts as open too: one axis must be red before the other
    // leaves red.
    const bool nsOpen = !group->isRed(Approach::North) || !group->isRed(Approach::South);
    const bool ewOpen = !group->isRed(Approach::East) || !group->isRed(Approach::West);
    ASSERT_FALSE(nsOpen && ewOpen);
    if (group->lamp(Approach::South) != lastSouth) ++lampChanges;
    lastSouth = group->lamp(Approach::South);
  };
  check();
  // Stops half a second short of 32 s, where the next green would add a sixth change.
  run(2 * 16 - 0.5, check);
  // Nearly twice round: yellow, red, green, yellow, red for the lights facing north-bound cars.
  EXPECT_EQ(lampChanges, 5);

  struct Case {
    double at;
    Lamp northSouth, eastWest;
  };
  const Case cases[] = {
      {2.5, Lamp::Green, Lamp::Red},  {6.0, Lamp::Yellow, Lamp::Red},  {7.5, Lamp::Red, Lamp::Red},
      {10.0, Lamp::Red, Lamp::Green}, {14.0, Lamp::Red, Lamp::Yellow}, {15.5, Lamp::Red, Lamp::Red},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    // No frame runs before the checks, so setting the clock must switch the lamps at once.
    group->setClock(c.at);
    for (auto& ref : group->lights) {
      const Lamp want =
          cb::axisOf(ref->approach) == cb::SignalAxis::NorthSouth ? c.northSouth : c.eastWest;
      EXPECT_EQ(ref->shown(), want);
      EXPECT_TRUE(ref->lampObject(want)->activeSelf());
    }
  }
}

TEST_F(SignalGroupTest, TheClockRunsOnPhysicsTimeFromItsOffset) {
  // The cycle is 30 s and 15 = 10 + 3 + 2 skips the north-south half. The runs below reach 24.5
  // (green until 25), 25.5 (yellow until 28) and, at half speed, 28.5.
  buildCrossing(10, 3, 2, 15);  // east-west green from the start
  EXPECT_TRUE(group->isRed(Approach::North));
  EXPECT_EQ(group->lamp(Approach::East), Lamp::Green);
  run(9.5);
  EXPECT_EQ(group->lamp(Approach::East), Lamp::Green);
  run(1);
  EXPECT_EQ(group->lamp(Approach::East), Lamp::Yellow);
  engine.setTimeScale(0.5);
  run(6);  // 3 s of game time: into the all-red
  EXPECT_EQ(group->phase(), SignalPhase::ClearanceAfterEastWest);
}

TEST_F(SignalGroupTest, YellowLetsThroughOnlyCarsThatCannotStopOrWillBeOverInTime) {
  buildCrossing(10, 3, 2);
  group->running = false;
  struct Case {
    const char* name;
    double clock;
    float distance, speed;
    bool passes;
  };
  // Stopping takes speed² / (2 * braking): 100 / 6 = 16.7 m at 10 m/s. Yellow lasts from 10 to 13
  // here. Red and all red make no exception for a car too close to stop: 14 m/s needs 32.7 m but
  // is refused at 1 m. A standing car has no reach and needs no room to stop, so yellow holds it.
  const float braking = 3;
  const Case cases[] = {
      {"green, far", 1.0, 80, 10, true},
      {"red, close and fast", 20.0, 1, 14, false},
      {"yellow, over the line in time", 11.0, 15, 10, true},  // 2 s left, 20 m of reach
      {"yellow, can stop in comfort", 12.5, 30, 10, false},   // 0.5 s left, 16.7 m to stop
      {"yellow, too close to stop", 12.5, 12, 12, true},      // 24 m to stop
      {"yellow, standing at the line", 10.5, 0.8f, 0, false},
      {"all red", 14.0, 5, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    group->setClock(c.clock);
    EXPECT_EQ(group->canPass(Approach::South, c.distance, c.speed, braking), c.passes);
  }
}

}  // namespace
}  // namespace traffic_test
