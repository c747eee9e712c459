#include <cmath>

#include "tests/e2e/driver_session.hpp"

namespace {

class FreeRoam : public DriverSession {
 protected:
  FreeRoam() : DriverSession("freeroam") {}
  nlohmann::json get(const std::string& target, const std::string& component,
                     const std::string& field) {
    return ask(
        {{"cmd", "get"}, {"target", target}, {"component", component}, {"field", field}})["value"];
  }
  glm::vec3 position(const std::string& path) {
    auto p = ask({{"cmd", "find"}, {"target", path}})["position"];
    return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
  }
  void key(const std::string& name, const std::string& action) {
    ask({{"cmd", "key"}, {"name", name}, {"action", action}});
  }
  // The waiting rider's path: it moves under the car's seat while riding.
  std::string rider() { return get("/CarWaitingPoint", "WaitingPoint", "Customer")["path"]; }
};

// The player gets into the kit car beside them, drives it up the lane into the waiting zone and
// stops; three seconds later the rider walks over, gets in and sits, and the view is the vehicle
// camera. Leaving the car, the rider gets out again.
TEST_F(FreeRoam, ADrivenKitCarStoppedInTheZoneTakesTheRiderWhoGetsOutWithThePlayer) {
  ASSERT_EQ(ask({{"cmd", "load"}, {"scene", "FreeRoam"}})["ok"], true);
  ask({{"cmd", "frames"}, {"n", 5}});
  EXPECT_TRUE(shown("/Canvas/GetInButton"));
  key("E", "down");
  ask({{"cmd", "frames"}, {"n", 2}});
  key("E", "up");
  ASSERT_EQ(get("/KitGameManager", "KitGameManager", "controlMode"), 1);  // in a car

  const glm::vec3 zone = position("/CarWaitingPoint");
  auto left = [&] {
    const glm::vec3 c = position("/KitCar");
    return std::hypot(c.x - zone.x, c.z - zone.z);
  };
  key("Up", "down");
  for (int i = 0; i < 150 && left() > 6; ++i) ask({{"cmd", "advance"}, {"seconds", 0.1}});
  key("Up", "up");
  key("Down", "down");
  ask({{"cmd", "advance"}, {"seconds", 1.5}});
  key("Down", "up");
  ASSERT_LT(left(), 4.5f) << "the car stopped outside the zone";

  for (int i = 0; i < 60 && get(rider(), "AIWaiting", "playerCarStatus") != 4; ++i)
    ask({{"cmd", "advance"}, {"seconds", 0.25}});
  EXPECT_EQ(rider(), "/KitCar/PassengerSeat/CarRider");
  EXPECT_EQ(get(rider(), "AIWaiting", "playerCarStatus"), 4);  // seated
  EXPECT_TRUE(shown("/VehicleCamera"));
  EXPECT_FALSE(shown("/PlayerCamera"));

  ask({{"cmd", "advance"}, {"seconds", 1.0}});
  key("F", "down");
  ask({{"cmd", "advance"}, {"seconds", 0.2}});
  key("F", "up");
  EXPECT_EQ(get("/KitGameManager", "KitGameManager", "controlMode"), 0);
  for (int i = 0; i < 40 && get(rider(), "AIWaiting", "gettingOnCar") == true; ++i)
    ask({{"cmd", "advance"}, {"seconds", 0.25}});
  EXPECT_EQ(rider(), "/CarRider");
  EXPECT_EQ(get(rider(), "AIWaiting", "playerCarStatus"), 0);
  EXPECT_TRUE(shown("/PlayerCamera"));
}

}  // namespace
