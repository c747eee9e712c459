#pragma once
// The process-wide game state: created on first use, never destroyed, so it outlives every scene
// change. The menu fills it from the settings store; the gameplay scene reads it.

#include "engine/core/fields.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/scene_object.hpp"
#include "game/state/saturating.hpp"

namespace game {

class GameManager {
 public:
  static GameManager* Instance();

  int coins = 0;
  // Earning or spending stops at the ends of int: a full purse stays full.
  void addCoins(int delta) { coins = saturatingAdd(coins, delta); }
  // The selected mode, 0 to 2, which is also the index of the bus driven.
  int currentSelectedBus = 2;
  int currentLevel = 0;
  int selectedLevel = 0;
  // The bus's sound object; the vehicle registers each one it creates, so the last one wins.
  cb::Ref<cb::SceneObject> mainPlayerSound;
  float soundVolume = 0.0f;
  float musicVolume = 0.0f;
  int selectedWeather = 0;
  int totalWeather = 2;
  cb::Ref<cb::SceneObject> fuelRefillStationBtn;

  // True when the device has 2048 MB of memory or less.
  bool isLowEndDevice() const;

  void describe(cb::Fields& f);

  // Tests start from a fresh state.
  static void resetForTests();

 private:
  GameManager() = default;
};

// A level's root object, as the gameplay controller's configured list holds them.
struct LevelContainer {
  cb::Ref<cb::SceneObject> level;
  void describe(cb::Fields& f) { f.field("level", level); }
};

}  // namespace game
