/*
 * Keeps the single game state behind a function-local static, filled at the first request, and
 * publishes its fields through a statics entry.
 */
#include "game/state/game_manager.hpp"

#include <memory>

#include "engine/core/statics.hpp"
#include "engine/device/device.hpp"

namespace game {

namespace {
// Being local to the function, the pointer is ready even when another file's static initialiser
// asks for it first.
std::unique_ptr<GameManager>& slot() {
  static std::unique_ptr<GameManager> instance;
  return instance;
}
}  // namespace

GameManager* GameManager::Instance() {
  auto& s = slot();
  if (!s) s.reset(new GameManager());
  return s.get();
}

bool GameManager::isLowEndDevice() const { return cb::Device::get().systemMemoryMb() <= 2048; }

// Pointers taken from Instance() before this call dangle; the next call builds a state with
// default values.
void GameManager::resetForTests() { slot().reset(); }

void GameManager::describe(cb::Fields& f) {
  f.field("coins", coins);
  f.field("currentSelectedBus", currentSelectedBus);
  f.field("currentLevel", currentLevel);
  f.field("selectedLevel", selectedLevel);
  f.field("mainPlayerSound", mainPlayerSound);
  f.field("soundVolume", soundVolume);
  f.field("musicVolume", musicVolume);
  f.field("selectedWeather", selectedWeather);
  f.field("totalWeather", totalWeather);
  f.field("fuelRefillStationBtn", fuelRefillStationBtn);
  bool lowEnd = isLowEndDevice();
  f.field("isLowEndDevice", lowEnd);  // read-only: a write is ignored
}

namespace {
// The lambda asks for the instance at each call, so it follows a reset.
const cb::Statics::Entry kStatics{"GameManager",
                                  [](cb::Fields& f) { GameManager::Instance()->describe(f); }};
}  // namespace

}  // namespace game
