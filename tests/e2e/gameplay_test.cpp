#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/driver.hpp"
#include "app/driver_input_commands.hpp"
#include "app/runtime.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input.hpp"

namespace {

using nlohmann::json;

// The gameplay scene through the real runtime and driver: the city loads with its traffic, the
// bus drives off with the keyboard, the HUD shows its speed, and the lights change.
TEST(GamePlay, TheCityLoadsWithTrafficAndTheBusDrivesThroughIt) {
  auto dir =
      std::filesystem::temp_directory_path() / ("gameplay-e2e-" + std::to_string(::getpid()));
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

  // The level opens on the first camera flight; when it has shown the rider's stop the HUD comes
  // back with the task's objective panel: decline the task with a tap.
  for (int i = 0;
       i < 40 && !ask({{"cmd", "find"}, {"target", "/HUD/ObjectivePanel"}})["activeInHierarchy"]
                      .get<bool>();
       ++i)
    ask({{"cmd", "advance"}, {"seconds", 0.5}});
  json decline = ask({{"cmd", "get"}, {"target", "#TaskController"}, {"field", "objectivePnl"}});
  ASSERT_EQ(decline["ok"], true);
  std::string declineButton;
  json all = ask({{"cmd", "objects"}, {"type", "Button"}});
  for (auto& o : all["objects"])
    if (o["path"].get<std::string>().find("/DeclineBtn") != std::string::npos)
      declineButton = o["path"];
  ASSERT_FALSE(declineButton.empty());
  ASSERT_EQ(ask({{"cmd", "tap"}, {"target", declineButton}})["ok"], true);
  for (int i = 0;
       i < 40 && !ask({{"cmd", "find"}, {"target", "/HUD/MainCanvasButtons"}})["activeInHierarchy"]
                      .get<bool>();
       ++i)
    ask({{"cmd", "advance"}, {"seconds", 0.5}});
  ASSERT_EQ(ask({{"cmd", "find"}, {"target", "/HUD/MainCanvasButtons"}})["activeInHierarchy"],
            true);

  json start = ask({{"cmd", "find"}, {"target", "/Bus"}})["position"];
  ask({{"cmd", "key"}, {"name", "Up"}, {"action", "down"}});
  ask({{"cmd", "advance"}, {"seconds", 5}});
  json at = ask({{"cmd", "find"}, {"target", "/Bus"}})["position"];
  float dx = at[0].get<float>() - start[0].get<float>(),
        dz = at[2].get<float>() - start[2].get<float>();
  EXPECT_GT(std::sqrt(dx * dx + dz * dz), 15.0f) << at.dump();
  json speed = ask({{"cmd", "get"}, {"target", "#DashboardGauges"}, {"field", "speedTxt"}});
  ASSERT_EQ(speed["ok"], true);
  cb::SceneObject* label = run.engine().findByPath(speed["value"]["path"].get<std::string>());
  ASSERT_NE(label, nullptr);
  json text =
      ask({{"cmd", "get"}, {"target", label->path()}, {"component", "Text"}, {"field", "text"}});
  EXPECT_GT(std::stoi(text["value"].get<std::string>()), 10) << text.dump();

  // Pause through the HUD button as a finger would: time stops and the pause panel shows.
  json hudPause = ask({{"cmd", "objects"}, {"type", "GamePlayController"}});
  ASSERT_EQ(hudPause["objects"].size(), 1u);
  json pauseBtn = ask({{"cmd", "get"}, {"target", "#GamePlayController"}, {"field", "pausePnl"}});
  ASSERT_EQ(pauseBtn["ok"], true);
  std::string pausePanel = pauseBtn["value"]["path"];
  std::string pauseButton;
  json buttons = ask({{"cmd", "objects"}, {"type", "Button"}});
  for (auto& o : buttons["objects"])
    if (o["path"].get<std::string>().find("Pause") != std::string::npos &&
        o["path"].get<std::string>().find(pausePanel) == std::string::npos)
      pauseButton = o["path"];
  ASSERT_FALSE(pauseButton.empty());
  ASSERT_EQ(ask({{"cmd", "tap"}, {"target", pauseButton}})["ok"], true) << pauseButton;
  ask({{"cmd", "frames"}, {"n", 2}});
  EXPECT_EQ(ask({{"cmd", "state"}})["timeScale"], 0.0);
  EXPECT_EQ(ask({{"cmd", "find"}, {"target", pausePanel}})["activeInHierarchy"], true);
  std::filesystem::remove_all(dir);
}

// The coin balance is the stored one when a level starts, and coin changes go to the store.
TEST(GamePlay, ALevelStartKeepsTheStoredCoins) {
  auto dir =
      std::filesystem::temp_directory_path() / ("gameplay-coins-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  app::Options options;
  options.headless = true;
  app::Runtime run(options, dir);
  run.store().setInt("Coins", 1000);
  app::Driver driver(run.engine(), run.frameTime(), &run.store());
  driver.frameHook = [&run] { run.frame(); };
  auto ask = [&](const json& r) { return json::parse(driver.handle(r.dump())); };
  ask({{"cmd", "load"}, {"scene", "GamePlay"}});
  ask({{"cmd", "frames"}, {"n", 5}});
  json label = ask({{"cmd", "get"}, {"target", "#GamePlayController"}, {"field", "mainCoinTxt"}});
  std::string path = label["value"]["path"];
  EXPECT_EQ(
      ask({{"cmd", "get"}, {"target", path}, {"component", "Text"}, {"field", "text"}})["value"],
      "1000");
  ask({{"cmd", "call"}, {"target", "#GamePlayController"}, {"op", "coinsUpdate"}, {"arg", -100}});
  EXPECT_EQ(
      ask({{"cmd", "get"}, {"target", path}, {"component", "Text"}, {"field", "text"}})["value"],
      "900");
  EXPECT_EQ(run.store().getInt("Coins"), 900);
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// Gameplay music starts with the level and a new piece follows when one ends.
TEST(GamePlay, MusicPlaysForAsLongAsTheLevelRuns) {
  auto dir =
      std::filesystem::temp_directory_path() / ("gameplay-music-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  app::Options options;
  options.headless = true;
  app::Runtime run(options, dir);
  run.engine().loadSceneNow("MainMenu");  // the first scene brings the sound player
  for (int i = 0; i < 5; ++i) run.frame();
  run.engine().loadSceneNow("GamePlay");
  auto musicPlaying = [] {
    for (const auto& v : cb::AudioSystem::current()->playingVoices())
      if (v.clip && v.clip->name().rfind("music_", 0) == 0 && v.clip->name() != "music_menu")
        return true;
    return false;
  };
  for (int i = 0; i < 5; ++i) run.frame();
  EXPECT_TRUE(musicPlaying());
  for (int i = 0; i < 60 * 40; ++i) run.frame();  // longer than any one piece
  EXPECT_TRUE(musicPlaying());
  std::filesystem::remove_all(dir);
}

}  // namespace
