// The nose check: a car standing just in front of the bumper, off the path the bus turns onto.
// The bus turns past one it only points at, and one whose corner its front would sweep over it
// asks to make way, which backs along its lane until the bus can go.

#include <gtest/gtest.h>

#include "autopilot_fixture.hpp"
#include "packages/traffic/car_model.hpp"
#include "packages/traffic/traffic_car.hpp"
#include "packages/traffic/traffic_manager.hpp"

namespace autopilot_test {
namespace {

class NoseTest : public AutopilotTest {
 protected:
  cb::TrafficCar* car = nullptr;

  // A car standing across the bus's way at the end of a lane eastwards, its middle at
  // (carX, 107.6), just ahead of the bumper of the bus waiting at the east road's corner.
  void buildWithCarAt(float carX) {
    busAt = {3.5f, 0.02f, 100};
    build([this, carX](cb::Scene& s) {
      auto net = std::make_shared<cb::TrafficNetwork>();
      static const cb::TrafficCarLook look = cb::makeTrafficCarLook();
      car = &cb::buildTrafficCar(s, look, cb::CarShape::Saloon, {1, 0, 0, 1});
      cb::TrafficLane lane;
      const float end = carX + car->halfLength() + car->stopLineGap;
      lane.points = {{end - 40, 0, 107.6f}, {end, 0, 107.6f}};
      lane.speedLimit = 5;
      net->addLane(lane);
      net->finalise();
      auto* traffic = s.create("Traffic").add<cb::TrafficManager>();
      traffic->maxCars = 0;
      traffic->setNetwork(net);
      car->setNetwork(net);
      car->placeOn(0, 40 - car->halfLength() - car->stopLineGap);
    });
    // A right turn at once, onto the east road.
    pilot->router = [](const glm::vec3& from, const glm::vec3&, const glm::vec3&,
                       const glm::vec3&, const std::vector<glm::vec3>&) {
      return std::vector<glm::vec3>{from, {4, 0, 103}, {12, 0, 104.5f}, {60, 0, 104.5f}};
    };
  }
};

TEST_F(NoseTest, TurnsPastACarItOnlyPointsAtAndHasOneInItsSweepMakeWay) {
  struct Case {
    const char* name;
    float carX;  // the car's middle; the bus stands at x = 3.5, 2.5 m wide
    bool backs;  // whether the car has to make way
  };
  const Case cases[] = {
      // Straight ahead its right corner is within the body's width, but the front swings away.
      {"beside the left of the bumper", 0.0f, false},
      {"ahead on the right, in the sweep of the turn", 7.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    buildWithCarAt(c.carX);
    pilot->driveTo({60, 0, 104.5f});
    const bool gone = runUntil(40, [this] { return position().x > 20; });
    EXPECT_TRUE(gone);
    EXPECT_EQ(bumps->bumps, 0) << bumps->last;
    EXPECT_EQ(car->object().position().x < c.carX - 0.5f, c.backs) << car->object().position().x;
  }
}

}  // namespace
}  // namespace autopilot_test
