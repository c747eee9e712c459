#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/driver.hpp"
#include "app/runtime.hpp"
#include "engine/core/core.hpp"
#include "engine/core/statics.hpp"
#include "engine/input/input.hpp"
#include "game/level/level_positions.hpp"
#include "game/level/pathway.hpp"
#include "game/play/game_play_controller.hpp"
#include "game/state/game_manager.hpp"
#include "game/state/sound_manager.hpp"

namespace {

using nlohmann::json;

// The static state of the game through the driver's "@Name" targets, in the program as the app
// links it: each type registers its own state, so nothing but the runtime is set up here.
class DriverStatics : public ::testing::Test {
 protected:
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("driver-statics-" + std::to_string(::getpid()));
  std::unique_ptr<app::Runtime> run;
  std::unique_ptr<app::Driver> driver;

  void SetUp() override {
    std::filesystem::remove_all(dir);
    cb::Input::get().reset();
    game::GameManager::resetForTests();
    app::Options options;
    options.headless = true;
    run = std::make_unique<app::Runtime>(options, dir);
    run->store().setInt("selectedLevel", 2);
    driver = std::make_unique<app::Driver>(run->engine(), run->frameTime(), &run->store());
    driver->frameHook = [this] { run->frame(); };
  }
  void TearDown() override {
    driver.reset();
    run.reset();
    std::filesystem::remove_all(dir);
  }
  json ask(const json& req) { return json::parse(driver->handle(req.dump())); }
  json get(const std::string& target, const std::string& field) {
    return ask({{"cmd", "get"}, {"target", target}, {"field", field}});
  }
};

TEST_F(DriverStatics, EveryStaticOfTheGameIsReachableAndReadsWhatTheGameHolds) {
  // Loaded as a real start does: the menu (where the sound manager lives), then a level.
  ASSERT_EQ(ask({{"cmd", "load"}, {"scene", "MainMenu"}})["ok"], true);
  ask({{"cmd", "frames"}, {"n", 3}});
  ASSERT_EQ(ask({{"cmd", "load"}, {"scene", "GamePlay"}})["ok"], true);
  ask({{"cmd", "frames"}, {"n", 3}});

  struct Case {
    const char* target;
    const char* field;
  };
  const Case cases[] = {{"@GameManager", "coins"},
                        {"@AdsManager", "instance"},
                        {"@LevelPositions", "PassengerCount"},
                        {"@LevelPositions", "data"},
                        {"@LevelPositions", "This"},
                        {"@CarSelection", "ID"},
                        {"@SoundManager", "instance"},
                        {"@GamePlayController", "gm"},
                        {"@Pathway", "This"},
                        {"@ParkingController", "servicing"},
                        {"@TripPassengersManager", "registered"}};
  for (const Case& c : cases) {
    json reply = get(c.target, c.field);
    EXPECT_EQ(reply["ok"], true) << c.target << "." << c.field << ": " << reply.dump();
  }
  // Nothing registered that this test does not know of: a new static gets a line above.
  EXPECT_EQ(cb::Statics::get().names(),
            (std::vector<std::string>{"AdsManager", "CarSelection", "GameManager",
                                      "GamePlayController", "LevelPositions", "ParkingController",
                                      "Pathway", "SoundManager", "TripPassengersManager"}));

  // The singletons read as the live instances.
  EXPECT_EQ(get("@LevelPositions", "This")["value"]["path"],
            game::LevelPositions::This->object().path());
  EXPECT_EQ(get("@Pathway", "This")["value"]["path"], game::Pathway::This->object().path());
  EXPECT_EQ(get("@GamePlayController", "gm")["value"]["path"],
            game::GamePlayController::gm->object().path());
  EXPECT_EQ(get("@SoundManager", "instance")["value"]["path"],
            game::SoundManager::instance->object().path());
  // The loaded level and its one rider.
  EXPECT_EQ(get("@LevelPositions", "PassengerCount")["value"], 1);
  EXPECT_EQ(get("@LevelPositions", "data.Name")["value"], game::LevelPositions::data.Name);
  const game::PassengerData* rider = game::LevelPositions::currentRider();
  ASSERT_NE(rider, nullptr);
  EXPECT_EQ(get("@LevelPositions", "data.Passengers[0].StartPoint")["value"]["path"],
            rider->StartPoint->path());
  EXPECT_EQ(get("@CarSelection", "ID")["value"], 0);
}

TEST_F(DriverStatics, SetWritesTheGamesOwnStaticState) {
  ASSERT_EQ(ask({{"cmd", "load"}, {"scene", "GamePlay"}})["ok"], true);
  ask({{"cmd", "frames"}, {"n", 3}});

  EXPECT_EQ(ask({{"cmd", "set"}, {"target", "@CarSelection"}, {"field", "ID"}, {"value", 1}})["ok"],
            true);
  EXPECT_EQ(game::CarSelection::ID, 1);
  EXPECT_EQ(
      ask({{"cmd", "set"}, {"target", "@GameManager"}, {"field", "coins"}, {"value", 750}})["ok"],
      true);
  EXPECT_EQ(game::GameManager::Instance()->coins, 750);
  // A reference is set from a target and read back as one.
  const std::string start = game::LevelPositions::currentRider()->StartPoint->path();
  EXPECT_EQ(ask({{"cmd", "set"},
                 {"target", "@LevelPositions"},
                 {"field", "data.SpawnPoint"},
                 {"value", start}})["ok"],
            true);
  EXPECT_EQ(game::LevelPositions::data.SpawnPoint.get(),
            game::LevelPositions::currentRider()->StartPoint.get());
  EXPECT_EQ(
      ask({{"cmd", "set"}, {"target", "@Pathway"}, {"field", "This"}, {"value", nullptr}})["ok"],
      true);
  EXPECT_EQ(game::Pathway::This.get(), nullptr);
  EXPECT_EQ(get("@Pathway", "This")["value"], nullptr);

  // A reference of the wrong type, a field that is not there and a name that is not: refused.
  EXPECT_EQ(ask({{"cmd", "set"},
                 {"target", "@GamePlayController"},
                 {"field", "gm"},
                 {"value", start}})["ok"],
            false);
  EXPECT_NE(game::GamePlayController::gm.get(), nullptr);
  EXPECT_EQ(get("@SoundManager", "volume")["ok"], false);
  json unknown = get("@Nobody", "x");
  EXPECT_EQ(unknown["ok"], false);
  EXPECT_NE(unknown["error"].get<std::string>().find("@Pathway"), std::string::npos)
      << unknown.dump();
  game::CarSelection::ID = 0;
}

}  // namespace
