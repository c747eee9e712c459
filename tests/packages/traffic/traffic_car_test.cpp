// Traffic cars on a straight road: cruising, stopping at red, following, braking for the player.

#include <gtest/gtest.h>

#include "engine/physics/box_collider.hpp"
#include "engine/physics/rigid_body.hpp"
#include "packages/traffic/signal_group.hpp"
#include "traffic_fixture.hpp"

namespace traffic_test {
namespace {

TEST_F(TrafficTest, CarCruisesAlongItsLaneAtTheLaneSpeed) {
  auto net = straightRoad(400, 10);
  net->finalise();
  cb::TrafficCar& car = addCar(net, 0, 10);
  float topAcceleration = 0;
  run(15, [&] { topAcceleration = std::max(topAcceleration, car.acceleration()); });

  EXPECT_NEAR(car.speed(), 10.0f, 0.05f);
  EXPECT_LE(topAcceleration, car.model.maxAcceleration + 1e-3f);
  EXPECT_EQ(car.hold(), cb::TrafficHold::Free);
  const glm::vec3 p = car.object().position();
  EXPECT_NEAR(p.x, 0.0f, 1e-4f);
  EXPECT_NEAR(p.z, car.distance(), 1e-3f);
  EXPECT_NEAR(car.object().forward().z, 1.0f, 1e-4f);
  // Pulling away from standstill to 10 m/s and holding it covers about 125 m in 15 s.
  EXPECT_GT(car.distance(), 120.0f);
  EXPECT_LT(car.distance(), 140.0f);
}

TEST_F(TrafficTest, CarStopsBeforeARedStopLineAndGoesOnGreen) {
  auto net = straightRoad(400, 10);
  const int node = net->addNode({0, 0, 100});
  net->editLane(0).stops.push_back({100, node, cb::Approach::South});
  net->finalise();

  cb::SceneObject& crossing = scene().create("Crossing");
  auto* signal = crossing.add<cb::SignalGroup>();
  signal->running = false;
  // East-west green: the cars from the south face red.
  signal->setClock(signal->greenTime + signal->yellowTime + signal->allRedTime + 1);
  net->setSignal(node, signal);
  ASSERT_TRUE(signal->isRed(cb::Approach::South));

  cb::TrafficCar& car = addCar(net, 0, 20);
  float furthest = 0;
  run(25, [&] { furthest = std::max(furthest, front(car)); });
  EXPECT_LE(furthest, 100.0f);
  EXPECT_GT(front(car), 100.0f - car.stopLineGap - 0.5f);
  EXPECT_EQ(car.speed(), 0.0f);
  EXPECT_EQ(car.hold(), cb::TrafficHold::Signal);
  // Standing, it leaves its object alone; moved by hand, it is put back where it stands.
  const auto standing = car.object().poseVersion();
  const glm::vec3 stoodAt = car.object().position();
  run(1);
  EXPECT_EQ(car.object().poseVersion(), standing);
  car.object().setPosition(stoodAt + glm::vec3(3, 0, 0));
  run(0.1f);
  EXPECT_NEAR(glm::distance(car.object().position(), stoodAt), 0.0f, 1e-4f);

  signal->setClock(1);  // north-south green
  run(6);
  EXPECT_GT(front(car), 110.0f);
  EXPECT_GT(car.speed(), 5.0f);
  EXPECT_EQ(car.hold(), cb::TrafficHold::Free);
}

TEST_F(TrafficTest, CarKeepsItsGapBehindTheCarAhead) {
  struct Case {
    const char* name;
    float leaderSpeedFactor;
    float leaderStart;
    float wantGapMin, wantGapMax;  // bumper to bumper at the end
    float wantSpeed;
  };
  // The leader halts at the end of the 200 m lane, or drives on at half the limit; the
  // follower closes in from behind at the full limit.
  const Case cases[] = {
      {"behind a standing car", 1.0f, 185.0f, 2.2f, 3.5f, 0.0f},
      {"behind a slow car", 0.5f, 120.0f, 6.0f, 12.0f, 5.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto net = straightRoad(c.leaderSpeedFactor < 1 ? 600.0f : 200.0f, 10);
    net->finalise();
    cb::TrafficCar& leader = addCar(net, 0, c.leaderStart);
    leader.speedFactor = c.leaderSpeedFactor;
    cb::TrafficCar& follower = addCar(net, 0, 10);
    float closest = 1e9f;
    run(40, [&] { closest = std::min(closest, rear(leader) - front(follower)); });
    const float gap = rear(leader) - front(follower);
    EXPECT_GE(closest, follower.minGap * 0.85f);
    EXPECT_GE(gap, c.wantGapMin);
    EXPECT_LE(gap, c.wantGapMax);
    EXPECT_NEAR(follower.speed(), c.wantSpeed, 0.2f);
    EXPECT_EQ(follower.hold(), cb::TrafficHold::Car);
    engine.destroy(leader.object());
    engine.destroy(follower.object());
    run(kFrame);
  }
}

TEST_F(TrafficTest, CarBrakesForThePlayerInItsLaneAndGoesOnWhenItIsGone) {
  struct Case {
    const char* name;
    float playerX;  // the player's bus across the road: in the car's lane, or the next one
    bool stops;
  };
  const Case cases[] = {{"in its lane", 0.0f, true}, {"in the next lane", 3.5f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto net = straightRoad(600, 12);
    net->finalise();
    cb::SceneObject& bus = addPlayerBus({c.playerX, 0, 90});
    const float busRear = 90 - 6;

    cb::TrafficCar& car = addCar(net, 0, 10);
    float furthest = 0;
    run(20, [&] { furthest = std::max(furthest, front(car)); });
    if (c.stops) {
      EXPECT_LT(furthest, busRear);
      EXPECT_GT(front(car), busRear - car.playerGap - 1.0f);
      EXPECT_EQ(car.speed(), 0.0f);
      EXPECT_EQ(car.hold(), cb::TrafficHold::Player);
    } else {
      EXPECT_GT(front(car), 150.0f);
    }

    bus.setActive(false);
    run(8);
    EXPECT_GT(front(car), 120.0f);
    EXPECT_EQ(car.hold(), cb::TrafficHold::Free);
    engine.destroy(bus);
    engine.destroy(car.object());
    run(kFrame);
  }
}

// A bus that swings its nose up to a waiting car and stands there, waiting for the car in turn:
// after a few seconds the car backs off to its usual gap, keeping clear of the car behind it.
TEST_F(TrafficTest, CarBacksOffAPlayerStandingTooNearAndKeepsClearOfTheCarBehind) {
  struct Case {
    const char* name;
    float behindFront;  // where the front of the car behind stands, or 0 for none
  };
  const Case cases[] = {{"room behind", 0.0f}, {"car close behind", 79.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto net = straightRoad(600, 12);
    net->finalise();
    cb::SceneObject& bus = addPlayerBus({0, 0, 96});
    cb::TrafficCar& car = addCar(net, 0, 82);
    cb::TrafficCar* behind = addStandingCar(net, c.behindFront);
    run(6);
    EXPECT_EQ(car.speed(), 0.0f);
    bus.setPosition({0, 0, front(car) + 6.5f});  // its rear half a metre off the car
    run(3);
    EXPECT_NEAR(front(car), bus.position().z - 6.5f, 0.1f);  // waits a while first
    run(10);
    const float gap = bus.position().z - 6 - front(car);
    const float rear = car.distance() - car.halfLength();
    if (behind) {
      EXPECT_NEAR(rear, c.behindFront + 1.0f, 0.1f);
    } else {
      EXPECT_GE(gap, car.playerGap);
      EXPECT_LE(gap, car.playerGap + 1.5f);
    }
    EXPECT_EQ(car.hold(), cb::TrafficHold::Player);
    engine.destroy(bus);
    engine.destroy(car.object());
    if (behind) engine.destroy(behind->object());
    run(kFrame);
  }
}

TEST_F(TrafficTest, CarAskedToMakeWayBacksWithTheCarsBehindAndKeepsBack) {
  struct Case {
    const char* name;
    float behindFront;  // where the front of the car behind stands, or 0 for none
  };
  const Case cases[] = {{"room behind", 0.0f}, {"car close behind", 91.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto net = straightRoad(100, 12);  // it stands at the end of the lane
    net->finalise();
    cb::TrafficCar& car = addCar(net, 0, 96);
    cb::TrafficCar* behind = addStandingCar(net, c.behindFront);
    run(10);
    ASSERT_EQ(car.speed(), 0.0f);
    const float stood = front(car);
    // Asked for as long as the horn sounds; on that lane it then keeps as far back.
    run(15, [&] { car.makeWay(0.5f); });
    // At most ten metres; with a car close behind, that car is asked in turn and backs off too,
    // the asked car keeping a metre off its front.
    if (behind) {
      EXPECT_LT(front(*behind), c.behindFront - 2.0f);
      EXPECT_GE(rear(car), front(*behind) + 0.9f);
      EXPECT_LT(rear(car), c.behindFront);
    } else {
      EXPECT_NEAR(stood - front(car), 10.0f, 0.1f);
    }
    const float backed = front(car);
    run(10);
    EXPECT_NEAR(front(car), backed, 0.1f);
    engine.destroy(car.object());
    if (behind) engine.destroy(behind->object());
    run(kFrame);
  }
}

// The game fines the bus from a behaviour on the zone round each car.
TEST_F(TrafficTest, PlayerTouchingACarEntersItsZoneOnce) {
  struct Heard : cb::Behaviour {
    int enters = 0;
    void onTriggerEnter(cb::Collider& other) override {
      if (other.object().tag == "Player") ++enters;
    }
  };
  auto net = straightRoad();
  net->finalise();
  cb::TrafficCar& car = addCar(net, 0, 50);
  car.speedFactor = 0;  // parked
  ASSERT_NE(car.zoneObject(), nullptr);
  auto* heard = car.zoneObject()->add<Heard>();

  cb::SceneObject& bus = scene().create("Bus");
  bus.tag = "Player";
  bus.add<cb::RigidBody>()->isKinematic = true;
  bus.add<cb::BoxCollider>()->size = {2.5f, 3.0f, 12.0f};
  bus.setPosition({5, 1.5f, 50});
  run(0.5);
  EXPECT_EQ(heard->enters, 0);
  // Alongside, touching the car's flank, for a while: one entry.
  bus.setPosition({0.9f + 1.25f + 0.2f, 1.5f, 50});
  run(1);
  EXPECT_EQ(heard->enters, 1);
  bus.setPosition({5, 1.5f, 50});
  run(0.5);
  bus.setPosition({2.35f, 1.5f, 50});
  run(0.5);
  EXPECT_EQ(heard->enters, 2);
}

TEST_F(TrafficTest, HeadlightsSwitchForTheNight) {
  auto net = straightRoad();
  net->finalise();
  cb::TrafficCar& car = addCar(net, 0, 50);
  EXPECT_FALSE(car.headlightsOn());
  car.setHeadlights(true);
  EXPECT_TRUE(car.headlightsOn());
  EXPECT_TRUE(car.headlights->activeInHierarchy());
  car.setHeadlights(false);
  EXPECT_FALSE(car.headlightsOn());
}

}  // namespace

// Two lanes north, 3.5 m apart; the bus stands in the kerb lane. A car behind it waits a moment,
// then moves over and drives past without ever touching the bus, unless the lane beside is
// taken where it would come in or the bus stands half across into it: then it waits behind it.
TEST_F(TrafficTest, CarGoesRoundThePlayerStandingInItsLaneWhenTheLaneBesideHasRoom) {
  struct Case {
    const char* name;
    bool besideTaken;
    float busX;
  };
  const Case cases[] = {{"lane beside free", false, 0.0f},
                        {"lane beside taken", true, 0.0f},
                        {"bus half across the lane line", false, -1.2f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto net = std::make_shared<cb::TrafficNetwork>();
    for (float x : {0.0f, -3.5f}) {
      cb::TrafficLane lane;
      lane.points = {{x, 0, 0}, {x, 0, 600}};
      lane.speedLimit = 12;
      net->addLane(lane);
    }
    net->finalise();
    cb::SceneObject& bus = addPlayerBus({c.busX, 0, 90});
    cb::TrafficCar& car = addCar(net, 0, 10);
    car.overtakesPlayer = true;
    const bool waits = c.besideTaken || c.busX != 0;
    cb::TrafficCar* blocker = nullptr;
    if (c.besideTaken) {
      blocker = &addCar(net, 1, 80);
      blocker->speedFactor = 0;  // parked beside the bus
    }
    bool touched = false;
    run(30, [&] {
      const glm::vec3 p = car.object().position();
      const bool alongside = p.z + car.halfLength() > 84 && p.z - car.halfLength() < 96;
      if (alongside && std::abs(p.x - c.busX) < 1.25f + car.width / 2) touched = true;
    });
    EXPECT_FALSE(touched);
    if (waits) {
      EXPECT_EQ(car.lane(), 0);
      EXPECT_EQ(car.hold(), cb::TrafficHold::Player);
    } else {
      EXPECT_GT(front(car), 200.0f);
      EXPECT_NEAR(car.object().position().x, -3.5f, 0.01f);
    }
    engine.destroy(bus);
    engine.destroy(car.object());
    if (blocker) engine.destroy(blocker->object());
    run(kFrame);
  }
}

}  // namespace traffic_test
