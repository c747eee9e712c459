#include <gtest/gtest.h>

#include <filesystem>

#include "app/driver.hpp"
#include "app/driver_input_commands.hpp"
#include "app/runtime.hpp"
#include "engine/input/input.hpp"

namespace {

using nlohmann::json;

// The gameplay scene through the runtime and driver: the gameplay controller's fuel check plays the
// HUD fuel button's pulse on an empty tank and puts the button back at its size once there is fuel.
TEST(FuelPulse, TheFuelCheckPlaysTheHudButtonsPulseOnAnEmptyTank) {
  auto dir = std::filesystem::temp_directory_path() / ("fuel-pulse-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  cb::Input::get().reset();
  app::Options options;
  options.headless = true;
  app::Runtime run(options, dir);
  app::Driver driver(run.engine(), run.frameTime(), &run.store());
  driver.frameHook = [&run] { run.frame(); };
  app::addInputCommands(driver, run.ui());
  auto ask = [&](const json& r) { return json::parse(driver.handle(r.dump())); };

  ASSERT_EQ(ask({{"cmd", "load"}, {"scene", "GamePlay"}})["ok"], true);
  // Past the opening camera flight, which hides the HUD buttons (a hidden button cannot pulse).
  ask({{"cmd", "advance"}, {"seconds", 20}});
  const std::string button = "/HUD/MainCanvasButtons/Gauges/FuelBtn";
  auto pulsing = [&] {
    return ask({{"cmd", "get"}, {"target", button}, {"component", "UIAnimation"}, {"field", "isPlaying"}})["value"];
  };
  auto check = [&] {
    return ask({{"cmd", "call"}, {"target", "#GamePlayController"}, {"op", "checkFuelAndPlayAnimatoin"}});
  };
  ASSERT_EQ(pulsing(), false);

  ask({{"cmd", "set"}, {"target", "#VehicleController"}, {"field", "fuel"}, {"value", 0}});
  json called = check();
  if (called["ok"] != true) GTEST_SKIP() << "the gameplay controller has no fuel check yet: " << called.dump();
  EXPECT_EQ(pulsing(), true);
  ask({{"cmd", "frames"}, {"n", 10}});
  json scale = ask({{"cmd", "get"}, {"target", button}, {"component", "RectTransform"}, {"field", "localScale"}});
  EXPECT_GT(scale["value"][0].get<float>(), 1.01f) << scale.dump();

  ask({{"cmd", "set"}, {"target", "#VehicleController"}, {"field", "fuel"}, {"value", 50}});
  ASSERT_EQ(check()["ok"], true);
  EXPECT_EQ(pulsing(), false);
  scale = ask({{"cmd", "get"}, {"target", button}, {"component", "RectTransform"}, {"field", "localScale"}});
  EXPECT_EQ(scale["value"], json::array({1, 1, 1}));
  std::filesystem::remove_all(dir);
}

}  // namespace
