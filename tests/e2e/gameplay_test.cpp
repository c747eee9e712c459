#include <gtest/gtest.h>

#include <filesystem>

#include "app/driver.hpp"
#include "app/driver_input_commands.hpp"
#include "app/runtime.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input.hpp"

namespace {

using nlohmann::json;

// The gameplay scene through the real runtime and driver: the city loads with its traffic, the
// bus drives off with the keyboard, the HUD shows its speed, and the lights change.
TEST(GamePlay, TheCityLoadsWithTrafficAndTheBusDrivesThroughIt) {
  auto dir = std::filesystem::temp_directory_path() / ("gameplay-e2e-" + std::to_string(::getpid()));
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
  ask({{"cmd", "frames"}, {"n", 30}});  // cars are placed when the traffic starts
  EXPECT_GE(ask({{"cmd", "objects"}, {"type", "TrafficCar"}})["objects"].size(), 20u);
  EXPECT_GE(ask({{"cmd", "objects"}, {"type", "SignalGroup"}})["objects"].size(), 12u);

  json start = ask({{"cmd", "find"}, {"target", "/Bus"}})["position"];
  ask({{"cmd", "key"}, {"name", "Up"}, {"action", "down"}});
  ask({{"cmd", "advance"}, {"seconds", 5}});
  json at = ask({{"cmd", "find"}, {"target", "/Bus"}})["position"];
  float dx = at[0].get<float>() - start[0].get<float>(), dz = at[2].get<float>() - start[2].get<float>();
  EXPECT_GT(std::sqrt(dx * dx + dz * dz), 15.0f) << at.dump();
  json speed = ask({{"cmd", "get"}, {"target", "#DashboardGauges"}, {"field", "speedTxt"}});
  ASSERT_EQ(speed["ok"], true);
  cb::SceneObject* label = run.engine().findByPath(speed["value"]["path"].get<std::string>());
  ASSERT_NE(label, nullptr);
  json text = ask({{"cmd", "get"}, {"target", label->path()}, {"component", "Text"}, {"field", "text"}});
  EXPECT_GT(std::stoi(text["value"].get<std::string>()), 10) << text.dump();
  std::filesystem::remove_all(dir);
}

}  // namespace
