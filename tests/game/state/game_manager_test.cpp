/*
 * Checks the defaults of the one shared GameManager, its low-end verdict, its access to fields by
 * name, and the spelling of the settings keys. The manager outlives a single test, so the tests
 * that count on default values reset it first and fetch the instance afterwards. The memory cases
 * feed sizes in through the device's override instead.
 */
#include <gtest/gtest.h>

#include "engine/core/json_fields.hpp"
#include "engine/device/device.hpp"
#include "game/state/game_manager.hpp"
#include "game/state/settings_keys.hpp"

namespace {

using game::GameManager;

TEST(GameManager, FreshInstanceReportsModeTwoLevelZeroAndIsKeptForever) {
  GameManager::resetForTests();
  GameManager* gm = GameManager::Instance();
  EXPECT_EQ(gm->currentSelectedBus, 2);
  EXPECT_EQ(gm->selectedLevel, 0);
  EXPECT_EQ(gm->currentLevel, 0);
  EXPECT_EQ(gm->coins, 0);
  EXPECT_EQ(gm->totalWeather, 2);
  EXPECT_EQ(gm->selectedWeather, 0);
  EXPECT_FLOAT_EQ(gm->soundVolume, 0.0f);
  EXPECT_FLOAT_EQ(gm->musicVolume, 0.0f);
  EXPECT_FALSE(gm->mainPlayerSound);
  EXPECT_FALSE(gm->fuelRefillStationBtn);
  // Written through the first pointer and read back through a second Instance() call, so a rebuilt
  // or copied manager would show 0.
  gm->coins = 42;
  EXPECT_EQ(GameManager::Instance(), gm);
  EXPECT_EQ(GameManager::Instance()->coins, 42);
}

TEST(GameManager, LowEndDeviceAtOrBelow2048Mb) {
  struct Case {
    int mb;
    bool lowEnd;
  };
  for (Case c : {Case{1024, true}, Case{2047, true}, Case{2048, true}, Case{2049, false},
                 Case{8192, false}}) {
    cb::Device::get().setMemoryOverrideMb(c.mb);
    EXPECT_EQ(GameManager::Instance()->isLowEndDevice(), c.lowEnd) << c.mb << " MB";
  }
  // The device is shared too: without this the last case's 8192 would stay set for later tests.
  cb::Device::get().setMemoryOverrideMb(0);
}

TEST(GameManager, FieldsAreReachableByName) {
  GameManager::resetForTests();
  auto describe = [](cb::Fields& f) { GameManager::Instance()->describe(f); };
  nlohmann::json v;
  ASSERT_TRUE(cb::readField(describe, "currentSelectedBus", v));
  EXPECT_EQ(v, 2);
  // An empty string means the write succeeded; any other text is the error.
  EXPECT_EQ(cb::writeField(describe, "selectedLevel", 7, {}), "");
  EXPECT_EQ(GameManager::Instance()->selectedLevel, 7);
  EXPECT_NE(cb::writeField(describe, "coins", "many", {}), "");
  EXPECT_EQ(GameManager::Instance()->coins, 0);
}

TEST(SettingsKeys, ComposedKeysAreTextThenDecimalNumber) {
  namespace k = game::keys;
  struct Case {
    std::string got, want;
  };
  // Numbers are joined with no separator or padding, so mode 0 with 10 gives "Bus010".
  for (const Case& c : {Case{k::selectedLevelOf(2), "selectedLevel2"},
                        Case{k::currentLevelOf(0), "currentLevel0"}, Case{k::fuelOf(1), "Fuel1"},
                        Case{k::busColour(1, 2), "Bus12"}, Case{k::busColour(0, 10), "Bus010"},
                        Case{k::perMode(k::SelectedLevel, 10), "selectedLevel10"}})
    EXPECT_EQ(c.got, c.want);
  // The unsuffixed key is a different entry from the per-mode one.
  EXPECT_NE(std::string(k::SelectedLevel), k::selectedLevelOf(2));
}

}  // namespace
