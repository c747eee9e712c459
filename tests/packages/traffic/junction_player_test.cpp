#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/physics.hpp"
#include "packages/traffic/grid_lanes.hpp"
#include "tests/packages/traffic/traffic_fixture.hpp"

namespace {

using traffic_test::front;
using traffic_test::TrafficTest;

// A 3 x 3 grid with no lights, 100 m apart from the origin; a car drives north in the kerb lane
// towards the middle crossing. The player's bus (10 m long, lying east-west) waits on the
// crossing's east arm, in the lanes coming in from the east: never on the car's way, whichever way
// it turns, so only the crossing rule can hold the car.
class JunctionPlayerTest : public TrafficTest {
 protected:
  cb::TrafficGrid grid;
  cb::TrafficNetworkPtr net;
  cb::SceneObject* bus = nullptr;
  cb::TrafficNetwork::Box box;
  int lane = -1;

  void SetUp() override {
    TrafficTest::SetUp();
    grid.origin = {0, 0};
    grid.columns = 3;
    grid.rows = 3;
    grid.signalised = [](int, int) { return false; };
    net = cb::buildGridNetwork(grid);
    box = net->junctionBox(cb::gridNode(grid, 1, 1));
    ASSERT_FALSE(box.empty);
    lane = cb::gridLane(grid, *net, 1, 0, cb::Approach::North);
    ASSERT_GE(lane, 0);

    bus = &scene().create("Bus");
    bus->tag = "Player";
    auto* body = bus->add<cb::RigidBody>();
    body->isKinematic = true;
    auto* collider = bus->add<cb::BoxCollider>();
    collider->size = {10.0f, 3.0f, 2.5f};
    collider->center = {0, 1.6f, 0};
  }
  // The bus with its west end `intoCrossing` metres past the east edge of the crossing's box
  // (negative: short of it), in the westbound kerb lane.
  void placeBus(float intoCrossing) {
    const float west = box.max.x - intoCrossing;
    bus->setPosition({west + 5.0f, 0, 100 + grid.laneWidth * 1.5f});
  }
};

TEST_F(JunctionPlayerTest, CarWaitsAtTheCrossingWhileAnyPartOfTheBusIsInIt) {
  struct Case {
    const char* name;
    float intoCrossing;
    bool holds;
  };
  // From the box's edge out to the east arm's stop line (the box may reach it).
  const float stopLine =
      std::max(0.0f, grid.crossing(1, 1).x + grid.halfRoad() + grid.stopLineSetback - box.max.x);
  const Case cases[] = {
      {"nose a metre in", 1.0f, true},
      {"all but the tail in", 9.0f, true},
      {"waiting a metre short of its stop line", -stopLine - 1.0f, false},
      {"well back", -10.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    placeBus(c.intoCrossing);
    cb::TrafficCar& car = addCar(net, lane, 40, 10);
    float furthest = 0;
    bool through = false;  // on a lane beyond the crossing
    auto watch = [&] {
      furthest = std::max(furthest, front(car));
      through = through || (car.lane() != lane && net->lane(car.lane()).junction < 0);
    };
    run(15, watch);
    if (c.holds) {
      EXPECT_LT(furthest, box.min.y);
      EXPECT_GT(front(car), box.min.y - 6.0f) << "it drove up to the crossing";
      EXPECT_EQ(car.speed(), 0.0f);
      EXPECT_EQ(car.hold(), cb::TrafficHold::Junction);

      // The bus drives on east and clears the crossing: the car goes.
      placeBus(-2.0f);
      EXPECT_FALSE(through);
      run(8, watch);
    }
    EXPECT_TRUE(through) << "held: " << cb::holdName(car.hold());
    engine.destroy(car.object());
    run(traffic_test::kFrame);
  }
}

// A car that took the crossing while the bus stood back gives it up when the bus noses in
// before it gets there, as long as it can still stop short: it never drives into the bus's side.
TEST_F(JunctionPlayerTest, CarThatTookTheCrossingGivesItUpToTheBusNosingIn) {
  placeBus(-10.0f);
  cb::TrafficCar& car = addCar(net, lane, 40, 10);
  bool moved = false;
  float furthest = 0;
  run(15, [&] {
    if (!moved && front(car) > box.min.y - 20.0f) {
      EXPECT_EQ(car.hold(), cb::TrafficHold::Free) << "it had the crossing";
      placeBus(1.0f);
      moved = true;
    }
    if (moved) furthest = std::max(furthest, front(car));
  });
  ASSERT_TRUE(moved);
  EXPECT_LT(furthest, box.min.y);
  EXPECT_EQ(car.speed(), 0.0f);
  EXPECT_EQ(car.hold(), cb::TrafficHold::Junction);
}

}  // namespace
