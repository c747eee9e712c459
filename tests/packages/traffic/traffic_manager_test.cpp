// The manager on a grid: how many cars a density gives, the same traffic from the same seed,
// recycling cars towards the player, and a city's worth of traffic driving without touching.

#include "packages/traffic/traffic_manager.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/physics/box_collider.hpp"
#include "packages/traffic/grid_lanes.hpp"
#include "packages/traffic/grid_signals.hpp"
#include "packages/traffic/signal_group.hpp"
#include "traffic_fixture.hpp"

namespace traffic_test {
namespace {

// Three roads each way, 100 m apart: four blocks round one signalised crossing.
cb::TrafficGrid smallGrid() {
  cb::TrafficGrid g;
  g.origin = {-100, -100};
  g.columns = g.rows = 3;
  return g;
}

class ManagerTest : public TrafficTest {
 protected:
  cb::TrafficGrid grid = smallGrid();
  cb::TrafficNetworkPtr net = cb::buildGridNetwork(grid);
  cb::TrafficManager* manager = nullptr;

  void makeManager(const std::function<void(cb::TrafficManager&)>& configure) {
    cb::Engine::ConstructionScope building(engine);
    manager = scene().create("Traffic").add<cb::TrafficManager>();
    manager->setNetwork(net);
    configure(*manager);
  }
};

TEST_F(ManagerTest, DensityGivesTheNumberOfCars) {
  const float km = net->drivingLength() / 1000;  // 48 lanes of 83 m
  ASSERT_NEAR(km, 3.984f, 0.01f);
  struct Case {
    const char* name;
    float carsPerKm, lowEndCarsPerKm;
    bool lowEnd;
    int maxCars;
    int want;
  };
  const Case cases[] = {
      {"high density", 5, 2, false, 150, 20},
      {"low-end device", 5, 2, true, 150, 8},
      {"capped", 5, 2, false, 12, 12},
      {"none", 0, 0, false, 150, 0},
      {"more than the lanes hold", 1000, 2, false, 100000, 48 * 75 / 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeManager([&](cb::TrafficManager& m) {
      m.carsPerKm = c.carsPerKm;
      m.lowEndCarsPerKm = c.lowEndCarsPerKm;
      m.lowEnd = c.lowEnd;
      m.maxCars = c.maxCars;
    });
    EXPECT_EQ(manager->wantedCars(), c.want);
    run(kFrame);  // start spawns
    EXPECT_EQ(manager->carCount(), c.want);
    EXPECT_EQ(static_cast<int>(engine.findObjectsOfType<cb::TrafficCar>().size()), c.want);
    // Spread out: on lanes between crossings, clear of one another.
    std::map<int, std::vector<float>> byLane;
    for (cb::TrafficCar* car : manager->cars()) {
      EXPECT_EQ(net->lane(car->lane()).junction, -1);
      byLane[car->lane()].push_back(car->distance());
    }
    for (auto& [lane, at] : byLane) {
      std::sort(at.begin(), at.end());
      for (std::size_t i = 1; i < at.size(); ++i) EXPECT_GE(at[i] - at[i - 1], 5.0f);
    }
    engine.destroy(manager->object());
    run(kFrame);
    EXPECT_EQ(engine.findObjectsOfType<cb::TrafficCar>().size(), 0u);
  }
}

TEST_F(ManagerTest, TheSameSeedGivesTheSameTraffic) {
  auto snapshot = [&] {
    std::vector<std::tuple<int, float, float>> out;
    for (cb::TrafficCar* c : manager->cars())
      out.emplace_back(c->lane(), c->distance(), c->speedFactor);
    return out;
  };
  std::vector<std::tuple<int, float, float>> runs[2];
  for (auto& r : runs) {
    cb::Random::get().seed(42);
    makeManager([](cb::TrafficManager& m) { m.carsPerKm = 6; });
    run(10);
    r = snapshot();
    engine.destroy(manager->object());
    run(kFrame);
  }
  ASSERT_FALSE(runs[0].empty());
  EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(ManagerTest, CarsFarFromThePlayerComeBackNearIt) {
  cb::SceneObject& player = scene().create("Bus");
  player.tag = "Player";
  player.setPosition({-100, 0, -100});
  makeManager([](cb::TrafficManager& m) {
    m.carsPerKm = 5;
    m.recycleDistance = 120;
    m.respawnMinDistance = 40;
  });
  run(kFrame);
  auto farCars = [&] {
    int n = 0;
    for (cb::TrafficCar* c : manager->cars()) {
      const glm::vec3 d = c->object().position() - player.position();
      if (std::hypot(d.x, d.z) > 120 + 15) ++n;
    }
    return n;
  };
  ASSERT_GT(farCars(), 0);
  run(6);
  EXPECT_EQ(farCars(), 0);
  EXPECT_GT(manager->recycledCount(), 0);
  EXPECT_EQ(manager->carCount(), 20);
}

// The bus put down on a car (its respawn, say): the car does not stay wedged under it or drive
// on inside it, but goes back on the road out of sight; and no car is ever placed there at all.
TEST_F(ManagerTest, NoCarStaysUnderOrInsideTheBus) {
  makeManager([](cb::TrafficManager& m) {
    m.carsPerKm = 6;
    m.respawnMinDistance = 40;
  });
  run(kFrame);
  cb::TrafficCar* victim = manager->cars().front();
  const glm::vec3 at = victim->object().position();
  cb::SceneObject& bus = scene().create("Bus");
  bus.tag = "Player";
  bus.setPositionAndRotation(at + glm::vec3(0, 1.0f, 0), victim->object().rotation());
  auto* box = bus.add<cb::BoxCollider>();
  box->size = {2.5f, 3.0f, 12.0f};
  box->center = {0, 1.9f, 0};
  run(1);  // the manager looks for players every few steps
  const glm::vec3 d = victim->object().position() - bus.position();
  EXPECT_GT(std::hypot(d.x, d.z), 40.0f);
  const int cars = manager->carCount();
  // A fresh start with the bus standing there puts no car under it.
  manager->respawn();
  run(kFrame);
  for (cb::TrafficCar* c : manager->cars()) {
    const glm::vec3 local = bus.inverseTransformPoint(c->object().position());
    EXPECT_FALSE(std::abs(local.x) < 1.25f + c->width / 2 &&
                 std::abs(local.z) < 6 + c->halfLength());
  }
  EXPECT_GE(manager->carCount(), cars - 1);
}

TEST_F(ManagerTest, NightSwitchesEveryCarsHeadlights) {
  makeManager([](cb::TrafficManager& m) { m.carsPerKm = 3; });
  run(kFrame);
  manager->setHeadlights(true);
  for (cb::TrafficCar* c : manager->cars()) EXPECT_TRUE(c->headlightsOn());
  manager->setHeadlights(false);
  for (cb::TrafficCar* c : manager->cars()) EXPECT_FALSE(c->headlightsOn());
}

// Whether two cars' footprints (rectangles on the ground, trimmed by `slack`) overlap.
bool overlap(const cb::TrafficCar& a, const cb::TrafficCar& b, float slack) {
  struct Box {
    glm::vec2 c, f, r;  // centre, forward and right unit vectors
    float hl, hw;
  };
  auto boxOf = [&](const cb::TrafficCar& car) {
    const glm::vec3 p = car.object().position(), f = car.object().forward();
    const glm::vec2 fw = glm::normalize(glm::vec2(f.x, f.z));
    return Box{{p.x, p.z}, fw, {fw.y, -fw.x}, car.halfLength() - slack, car.width / 2 - slack};
  };
  const Box boxes[2] = {boxOf(a), boxOf(b)};
  const glm::vec2 d = boxes[1].c - boxes[0].c;
  for (const Box& axisBox : boxes)
    for (glm::vec2 axis : {axisBox.f, axisBox.r}) {
      float reach = 0;
      for (const Box& x : boxes)
        reach += x.hl * std::abs(glm::dot(x.f, axis)) + x.hw * std::abs(glm::dot(x.r, axis));
      if (std::abs(glm::dot(d, axis)) > reach) return false;
    }
  return true;
}

TEST_F(ManagerTest, BusyCrossingsFlowWithoutCarsTouchingOrRunningRed) {
  const cb::GridSignals signals = cb::buildGridSignals(
      scene(), grid, *net, cb::makeTrafficLightLook(), cb::SignalTiming{8, 3, 2});
  ASSERT_EQ(signals.groups.size(), 1u);
  cb::SignalGroup& lights = *signals.groups[0];
  makeManager([](cb::TrafficManager& m) {
    m.carsPerKm = 9;
    m.loopShare = 0.3f;
  });
  run(kFrame);
  const auto cars = manager->cars();
  ASSERT_EQ(cars.size(), 36u);

  std::map<const cb::TrafficCar*, float> travelled;
  std::map<const cb::TrafficCar*, int> lastLane;
  for (cb::TrafficCar* c : cars) lastLane[c] = c->lane();
  int touching = 0, ranRed = 0, crossedOnGreen = 0;
  run(120, [&] {
    for (std::size_t i = 0; i < cars.size(); ++i) {
      cb::TrafficCar* c = cars[i];
      travelled[c] += c->speed() * static_cast<float>(engine.time().frameDeltaTime);
      for (std::size_t j = i + 1; j < cars.size(); ++j)
        if (overlap(*c, *cars[j], 0.1f)) ++touching;
      // Entering a connector of the signalised crossing from its approach lane.
      const int was = lastLane[c];
      if (was != c->lane() && net->lane(c->lane()).junction == signals.nodes[0]) {
        const auto& stops = net->lane(was).stops;
        if (!stops.empty()) {
          const cb::SignalPhase p = lights.phase();
          const bool crossOpen =
              cb::axisOf(stops[0].approach) == cb::SignalAxis::NorthSouth
                  ? p == cb::SignalPhase::EastWestGreen || p == cb::SignalPhase::EastWestYellow
                  : p == cb::SignalPhase::NorthSouthGreen || p == cb::SignalPhase::NorthSouthYellow;
          if (crossOpen) ++ranRed;
          else ++crossedOnGreen;
        }
      }
      lastLane[c] = c->lane();
    }
  });
  EXPECT_EQ(touching, 0);
  EXPECT_EQ(ranRed, 0);
  EXPECT_GT(crossedOnGreen, 20);
  // Nobody is stuck for good: every car got somewhere.
  for (cb::TrafficCar* c : cars)
    EXPECT_GT(travelled[c], 200.0f) << "car on lane " << net->lane(c->lane()).name;
}

}  // namespace
}  // namespace traffic_test
