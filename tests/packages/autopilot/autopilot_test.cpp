// The autopilot driving the real test bus on real physics through the small town of the fixture:
// round the corner to a target, onto parking poses, at a light, behind something standing in the
// lane, waiting while the bus cannot drive, and backing out when it gets nowhere.

#include <algorithm>

#include "autopilot_fixture.hpp"
#include "packages/autopilot/autopilot_road_rules.hpp"

namespace autopilot_test {
namespace {

using cb::AutopilotState;

TEST_F(AutopilotTest, DrivesRoundTheCornerToTheTargetSlowingForTheTurn) {
  build();
  int arrivals = 0;
  pilot->arrived.addListener([&] { ++arrivals; });
  const glm::vec3 target{90, 0, 103.5f};
  pilot->driveTo(target);
  float straightTop = 0, turnTop = 0;
  const bool there = runUntil(
      120, [&] { return pilot->state() == AutopilotState::Arrived; },
      [&] {
        const glm::vec3 p = position();
        if (p.z < 80) straightTop = std::max(straightTop, bus->speedKmh());
        if (p.z > 98 && p.x < 12) turnTop = std::max(turnTop, bus->speedKmh());
        EXPECT_LE(bus->speedKmh(), pilot->cruiseSpeedKmh + 5);
      });
  ASSERT_TRUE(there) << "at " << position().x << ", " << position().z;
  EXPECT_EQ(arrivals, 1);
  EXPECT_LT(flatDistance(position(), target), pilot->arriveDistance + 1.0f);
  EXPECT_GT(straightTop, 32);
  EXPECT_LT(turnTop, 25);
  EXPECT_EQ(bumps->bumps, 0);
  // It stays there with the brake held, and the event is not raised again.
  const glm::vec3 stopped = position();
  seconds(3);
  EXPECT_LT(flatDistance(position(), stopped), 0.1f);
  EXPECT_EQ(arrivals, 1);
  EXPECT_FALSE(bus->reversing());
}

TEST_F(AutopilotTest, GoesRoundTheBlockRatherThanTurningRoundInTheRoad) {
  // Facing south, with the target behind it: the road is too narrow to turn a bus in.
  busAt = {-3.5f, 0.02f, 30};
  busYaw = 180;
  build();
  const glm::vec3 target{90, 0, 103.5f};
  pilot->driveTo(target);
  float northmostOnTheWay = busAt.z;
  bool roundTheBack = false;
  const bool there = runUntil(
      150, [&] { return pilot->state() == AutopilotState::Arrived; },
      [&] {
        const glm::vec3 p = position();
        if (p.x < 10) northmostOnTheWay = std::max(northmostOnTheWay, p.z);
        roundTheBack = roundTheBack || p.x > 116;
      });
  ASSERT_TRUE(there) << "at " << position().x << ", " << position().z;
  EXPECT_LT(northmostOnTheWay, busAt.z + 1.0f) << "it turned round";
  EXPECT_TRUE(roundTheBack);
  EXPECT_EQ(bumps->bumps, 0);
}

struct ParkCase {
  const char* name;
  glm::vec3 pose;
  float heading;
};

TEST_F(AutopilotTest, ParksOnThePoseAndHoldsIt) {
  const ParkCase cases[] = {
      {"ahead in the kerb lane", {5.0f, 0, 70}, 0},
      {"round the corner", {80, 0, 101.8f}, 90},
  };
  for (const ParkCase& c : cases) {
    SCOPED_TRACE(c.name);
    build();
    pilot->parkAt(c.pose, c.heading);
    bool parking = false;
    const bool there = runUntil(
        150, [&] { return pilot->state() == AutopilotState::Arrived; },
        [&] { parking = parking || pilot->state() == AutopilotState::Parking; });
    ASSERT_TRUE(there) << "at " << position().x << ", " << position().z;
    EXPECT_TRUE(parking);
    EXPECT_LT(flatDistance(position(), c.pose), 0.6f);
    EXPECT_NEAR(headingDegrees(), c.heading, 5.0f);
    EXPECT_EQ(bumps->bumps, 0);
    seconds(3);
    EXPECT_LT(flatDistance(position(), c.pose), 0.6f);
    EXPECT_LT(bus->speedKmh(), 0.5f);
  }
}

TEST_F(AutopilotTest, StopsBeforeTheStopLineUntilGreen) {
  // The light stands right of the northbound lanes; its stop line is half a metre on, at z = 50.5.
  constexpr float kStopLine = 50.5f;
  for (cb::Lamp lamp : {cb::Lamp::Red, cb::Lamp::Yellow}) {
    SCOPED_TRACE(cb::lampName(lamp));
    cb::TrafficLight* ours = nullptr;
    cb::TrafficLight* crossing = nullptr;
    build([&](cb::Scene& s) {
      ours = &addLight(s, "Light", cb::Approach::South, {8.2f, 0, 50});
      // Facing the crossing road's traffic: it must not stop the bus, whatever it shows.
      crossing = &addLight(s, "Cross Light", cb::Approach::East, {8.2f, 0, 40});
    });
    ours->show(lamp);
    crossing->show(cb::Lamp::Red);
    pilot->driveTo({4, 0, 95});
    seconds(40);
    EXPECT_LT(bus->speedKmh(), 0.5f);
    EXPECT_LT(front(), kStopLine);
    EXPECT_GT(front(), kStopLine - 5.0f);
    EXPECT_EQ(pilot->hold(), cb::AutopilotHold::Light);
    EXPECT_EQ(pilot->state(), AutopilotState::Driving);
    ours->show(cb::Lamp::Green);
    EXPECT_TRUE(arrives(40));
    EXPECT_EQ(bumps->bumps, 0);
  }
}

TEST_F(AutopilotTest, ANoseOverTheLineOnRedStaysThereUntilGreen) {
  // Stopped with the front bumper a little past the line (as after a late stop): leaving the line
  // on red is what the stop-line zone fines, so it waits there.
  constexpr float kStopLine = 50.5f;
  for (float over : {0.5f, 2.0f, 4.0f}) {
    SCOPED_TRACE(over);
    busAt = {4, 0.02f, kStopLine + over - kHalfLength};
    cb::TrafficLight* light = nullptr;
    build([&](cb::Scene& s) { light = &addLight(s, "Light", cb::Approach::South, {8.2f, 0, 50}); });
    light->show(cb::Lamp::Red);
    pilot->driveTo({4, 0, 95});
    seconds(20);
    EXPECT_LT(front(), kStopLine + over + 1.0f);
    EXPECT_EQ(pilot->hold(), cb::AutopilotHold::Light);
    light->show(cb::Lamp::Green);
    EXPECT_TRUE(arrives(40));
  }
}

TEST_F(AutopilotTest, GoesOnThroughAYellowTooCloseToStopFor) {
  cb::TrafficLight* light = nullptr;
  build([&](cb::Scene& s) { light = &addLight(s, "Light", cb::Approach::South, {8.2f, 0, 80}); });
  light->show(cb::Lamp::Green);
  pilot->driveTo({4, 0, 95});
  // At cruise a few metres before the line the yellow comes on: braking would end in the crossing.
  ASSERT_TRUE(runUntil(60, [&] { return front() > 80.5f - 6.0f; }));
  light->show(cb::Lamp::Yellow);
  EXPECT_TRUE(runUntil(10, [&] { return front() > 81; }));
}

TEST(AutopilotLightRule, OnlyASpeedThatRunsWellOverTheLineCountsAsUnableToStop) {
  // No light to ask, so only the stopping distance decides. A bus creeping up to the line can
  // still stop with its nose a little over it, and stays there; at speed it cannot.
  struct Case {
    float gap, speed;
    bool goes;
  };
  for (const Case& c : {Case{0.0f, 0.5f, false}, Case{0.0f, 2.0f, false}, Case{0.5f, 2.5f, false},
                        Case{0.0f, 4.0f, true}, Case{3.0f, 8.0f, true}}) {
    SCOPED_TRACE(testing::Message() << "gap " << c.gap << " speed " << c.speed);
    EXPECT_EQ(cb::clearsBeforeRed(nullptr, cb::Approach::South, c.gap, c.speed, 3.0f, 13.0f, 4.0f),
              c.goes);
  }
}

TEST_F(AutopilotTest, StopsBehindWhatStandsInTheLaneAndGoesOnWhenItIsGone) {
  cb::SceneObject* parked = nullptr;
  build([&](cb::Scene& s) {
    parked = &s.create("Parked Van");
    parked->setPosition({4, 1, 62.5f});
    parked->add<cb::BoxCollider>()->size = {2.4f, 2, 5};
  });
  pilot->driveTo({4, 0, 95});
  // Well within the time it waits behind something that never moves before it backs out.
  seconds(25);
  const float rear = 60.0f;
  EXPECT_LT(bus->speedKmh(), 0.5f);
  EXPECT_LT(front(), rear - 1.0f);
  EXPECT_GT(front(), rear - pilot->obstacleGap - 3.0f);
  EXPECT_EQ(pilot->hold(), cb::AutopilotHold::Traffic);
  EXPECT_EQ(pilot->state(), AutopilotState::Driving)
      << "waiting behind something is not being stuck";
  EXPECT_EQ(bumps->bumps, 0);
  parked->setActive(false);
  EXPECT_TRUE(arrives(40));
}

struct WaitCase {
  const char* name;
  std::function<void(cb::VehicleController&)> stop, go;
};

TEST_F(AutopilotTest, WaitsWhileTheBusCannotDriveAndCarriesOnAfter) {
  const WaitCase cases[] = {
      {"frozen", [](cb::VehicleController& v) { v.setFrozen(true); },
       [](cb::VehicleController& v) { v.setFrozen(false); }},
      {"engine stopped", [](cb::VehicleController& v) { v.stopEngine(); },
       [](cb::VehicleController& v) { v.startEngine(); }},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.name);
    build();
    pilot->driveTo({4, 0, 95});
    seconds(6);
    c.stop(*bus);
    seconds(8);
    const glm::vec3 waiting = position();
    seconds(20);
    EXPECT_LT(flatDistance(position(), waiting), 0.1f);
    EXPECT_EQ(pilot->hold(), cb::AutopilotHold::Waiting);
    EXPECT_EQ(pilot->state(), AutopilotState::Driving) << "waiting is not being stuck";
    c.go(*bus);
    EXPECT_TRUE(arrives(40));
  }
}

TEST_F(AutopilotTest, BacksUpWhenItGetsNowhereAndSaysSoOnce) {
  cb::SceneObject* beam = nullptr;
  build([&](cb::Scene& s) {
    // Below the look-ahead rays, tall enough to stop the bus: something it cannot see coming.
    beam = &s.create("Beam");
    beam->setPosition({0, 0.35f, 40});
    beam->add<cb::BoxCollider>()->size = {14, 0.7f, 1};
  });
  cb::LogCapture log;
  pilot->driveTo({4, 0, 95});
  ASSERT_TRUE(runUntil(60, [&] { return pilot->state() == AutopilotState::Stuck; }));
  const float stuckAt = position().z;
  ASSERT_TRUE(runUntil(15, [&] { return pilot->state() != AutopilotState::Stuck; }));
  EXPECT_LT(position().z, stuckAt - 2.0f);
  // Still in the way: it gets stuck again, and the log has heard of it once.
  ASSERT_TRUE(runUntil(60, [&] { return pilot->state() == AutopilotState::Stuck; }));
  EXPECT_EQ(log.count("made no progress"), 1);
  beam->setActive(false);
  EXPECT_TRUE(arrives(60));
}

TEST_F(AutopilotTest, StuckAcrossAStopLineItBacksOutOnlyOnGreen) {
  // Nose a metre over the line, something it cannot see just ahead; the light turns red as it
  // gives up going on: backing out over the line now would run the light, so it waits for green.
  constexpr float kStopLine = 50.5f;
  busAt = {4, 0.02f, kStopLine + 1.0f - kHalfLength};
  cb::TrafficLight* light = nullptr;
  build([&](cb::Scene& s) {
    light = &addLight(s, "Light", cb::Approach::South, {8.2f, 0, 50});
    addBlock(s, "Beam", {0, 0.35f, kStopLine + 2.5f}, {14, 0.7f, 1});
  });
  light->show(cb::Lamp::Green);
  pilot->driveTo({4, 0, 95});
  ASSERT_TRUE(runUntil(60, [&] { return pilot->state() == AutopilotState::Stuck; }));
  light->show(cb::Lamp::Red);
  float rearmost = INFINITY;
  seconds(10, [&] { rearmost = std::min(rearmost, front()); });
  EXPECT_GT(rearmost, kStopLine);
  light->show(cb::Lamp::Green);
  seconds(10, [&] { rearmost = std::min(rearmost, front()); });
  EXPECT_LT(rearmost, kStopLine - 1.0f) << "it backs out once the light is green";
}

TEST_F(AutopilotTest, BacksUpNoFurtherThanWhatStandsBehindEitherCorner) {
  // A car waiting behind, off to one side: the middle of the rear bumper would not see it.
  for (float side : {-0.9f, 0.9f}) {
    SCOPED_TRACE(side);
    cb::SceneObject* car = nullptr;
    build([&](cb::Scene& s) {
      addBlock(s, "Beam", {0, 0.35f, 40}, {14, 0.7f, 1});
      car = &s.create("Car Behind");
      car->add<cb::BoxCollider>()->size = {1.8f, 1.5f, 4.2f};
      car->setActive(false);  // it draws up once the bus stands at the beam
    });
    pilot->driveTo({4, 0, 95});
    ASSERT_TRUE(runUntil(60, [&] { return pilot->state() == AutopilotState::Stuck; }));
    // 2.4 m behind the rear bumper, a little over to one side.
    const float carFront = position().z - kHalfLength - 2.4f;
    car->setPosition({position().x + side * 2.0f, 0.8f, carFront - 2.1f});
    car->setActive(true);
    float nearest = INFINITY;
    seconds(12, [&] { nearest = std::min(nearest, position().z - kHalfLength - carFront); });
    EXPECT_GT(nearest, 0.3f);
  }
}

}  // namespace
}  // namespace autopilot_test
