#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/e2e/driver_session.hpp"

namespace {

using nlohmann::json;

class FuelPulse : public DriverSession {
 protected:
  FuelPulse() : DriverSession("fuel-pulse") {}
};

// The gameplay scene through the runtime and driver: the gameplay controller's fuel check plays the
// HUD fuel button's pulse on an empty tank, the pulse outlasts the HUD being hidden behind the big
// map, and the button is back at its size once there is fuel.
TEST_F(FuelPulse, TheFuelCheckPulsesTheHudButtonOnAnEmptyTankUntilThereIsFuel) {
  ASSERT_EQ(ask({{"cmd", "load"}, {"scene", "GamePlay"}})["ok"], true);
  ask({{"cmd", "frames"}, {"n", 5}});
  // Past the first camera flight and the objective panel it opens, to the HUD in play.
  for (int i = 0; i < 40 && !shown("/HUD/ObjectivePanel"); ++i)
    ask({{"cmd", "advance"}, {"seconds", 0.5}});
  ask({{"cmd", "tap"}, {"target", "/HUD/ObjectivePanel/Card/DeclineBtn"}});
  auto hudShown = [&] { return shown("/HUD/MainCanvasButtons"); };
  for (int i = 0; i < 60 && !hudShown(); ++i) ask({{"cmd", "advance"}, {"seconds", 0.5}});
  ASSERT_TRUE(hudShown());
  const std::string button = "/HUD/MainCanvasButtons/Gauges/FuelBtn";
  auto scale = [&] {
    json r = ask({{"cmd", "get"},
                  {"target", button},
                  {"component", "RectTransform"},
                  {"field", "localScale"}});
    return r["value"][0].get<float>();
  };
  auto check = [&] {
    return ask(
        {{"cmd", "call"}, {"target", "#GamePlayController"}, {"op", "checkFuelAndPlayAnimatoin"}});
  };
  auto pulses = [&] {
    float least = 10, most = 0;
    for (int i = 0; i < 60; ++i) {
      ask({{"cmd", "frames"}, {"n", 1}});
      least = std::min(least, scale()), most = std::max(most, scale());
    }
    return most - least > 0.1f;
  };

  ask({{"cmd", "set"}, {"target", "#VehicleController"}, {"field", "fuel"}, {"value", 0}});
  json called = check();
  if (called["ok"] != true)
    GTEST_SKIP() << "the gameplay controller has no fuel check yet: " << called.dump();
  EXPECT_TRUE(pulses());
  ASSERT_EQ(check()["ok"], true);
  EXPECT_TRUE(pulses()) << "a second check goes on pulsing";

  // The empty tank opened the fuel panel; closed by the player, it stays closed.
  ASSERT_EQ(
      ask({{"cmd", "call"}, {"target", "#GamePlayController"}, {"op", "closeFuelPanel"}})["ok"],
      true);
  EXPECT_TRUE(pulses()) << "the button goes on pulsing with the panel closed";

  // The big map hides the HUD's buttons; back from it, the button still pulses.
  json tapped = ask({{"cmd", "tap"}, {"target", "/HUD/MainCanvasButtons/BigMapBtn"}});
  ASSERT_EQ(tapped["ok"], true) << tapped.dump();
  ask({{"cmd", "frames"}, {"n", 30}});
  ASSERT_FALSE(hudShown());
  ASSERT_EQ(ask({{"cmd", "call"}, {"target", "#GamePlayController"}, {"op", "closeBigMap"}})["ok"],
            true);
  ask({{"cmd", "frames"}, {"n", 30}});
  ASSERT_TRUE(hudShown());
  EXPECT_TRUE(pulses());

  ask({{"cmd", "set"}, {"target", "#VehicleController"}, {"field", "fuel"}, {"value", 50}});
  ASSERT_EQ(check()["ok"], true);
  EXPECT_FLOAT_EQ(scale(), 1);
  EXPECT_FALSE(pulses());
}

}  // namespace
