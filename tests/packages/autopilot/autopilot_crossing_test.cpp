// The autopilot gives way at a crossing to a traffic car already going through it across its
// path, and goes on once the car is through.

#include <gtest/gtest.h>

#include "autopilot_fixture.hpp"
#include "packages/traffic/car_model.hpp"
#include "packages/traffic/traffic_car.hpp"
#include "packages/traffic/traffic_manager.hpp"

namespace autopilot_test {
namespace {

// A crossing on the north road at z = 60: a connector across it from the west, slow enough
// that a car on it is still in the way when the bus gets there, and a lane on beyond.
cb::TrafficNetworkPtr crossingAtSixty(int& connector) {
  auto net = std::make_shared<cb::TrafficNetwork>();
  const int node = net->addNode({0, 0, 60}, "crossing");
  cb::TrafficLane across;
  across.points = {{-30, 0, 60}, {30, 0, 60}};
  across.speedLimit = 3;
  across.junction = node;
  connector = net->addLane(across);
  cb::TrafficLane beyond;
  beyond.points = {{30, 0, 60}, {60, 0, 60}};
  beyond.speedLimit = 3;
  const int on = net->addLane(beyond);
  net->connect(connector, on);
  net->finalise();
  return net;
}

class CrossingTest : public AutopilotTest {
 protected:
  cb::TrafficCar* car = nullptr;
  int connector = -1;

  void buildWithCar(bool withCar) {
    build([this, withCar](cb::Scene& s) {
      cb::TrafficNetworkPtr net = crossingAtSixty(connector);
      auto* traffic = s.create("Traffic").add<cb::TrafficManager>();
      traffic->maxCars = 0;
      traffic->setNetwork(net);
      if (!withCar) return;
      static const cb::TrafficCarLook look = cb::makeTrafficCarLook();
      car = &cb::buildTrafficCar(s, look, cb::CarShape::Saloon, {1, 0, 0, 1});
      car->setNetwork(net);
      car->placeOn(connector, 0, 3);
    });
  }
};

TEST_F(CrossingTest, WaitsForACarGoingThroughTheCrossingThenGoesOn) {
  for (bool withCar : {false, true}) {
    SCOPED_TRACE(withCar ? "a car crossing" : "no car");
    buildWithCar(withCar);
    pilot->driveTo({3.5f, 0, 95});
    float frontWhileCrossing = -INFINITY;
    const bool arrived = runUntil(
        60, [this] { return pilot->state() == cb::AutopilotState::Arrived; },
        [&] {
          // Until the car's tail is past the bus's far side.
          if (car && car->object().position().x - car->halfLength() < 3.5f + 1.25f)
            frontWhileCrossing = std::max(frontWhileCrossing, front());
        });
    EXPECT_TRUE(arrived);
    EXPECT_EQ(bumps->bumps, 0) << bumps->last;
    if (withCar) {
      EXPECT_LT(frontWhileCrossing, 60.0f - 2.0f);  // short of the car's side
      EXPECT_EQ(pilot->state(), cb::AutopilotState::Arrived);
    }
  }
}

}  // namespace
}  // namespace autopilot_test
