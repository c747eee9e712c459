#include "game/scenes/scenes.hpp"

#include "engine/core/core.hpp"
#include "engine/core/statics.hpp"
#include "game/scenes/main_menu_scene.hpp"
#include "game/scenes/sandbox_scene.hpp"
#include "packages/vehicle/vehicle.hpp"
#include "game/services/ads_manager.hpp"
#include "game/state/game_manager.hpp"

namespace game {

void registerScenes(cb::Engine& engine) {
  engine.registerScene("MainMenu", buildMainMenu);
  engine.registerScene("Sandbox", buildSandbox);
  engine.registerScene("VehicleTestTrack", cb::buildVehicleTestTrack);
}

void registerStatics() {
  cb::Statics::get().add("GameManager", [](cb::Fields& f) { GameManager::Instance()->describe(f); });
  cb::Statics::get().add("AdsManager", [](cb::Fields& f) {
    f.field("RewardType", AdsManager::RewardType);
    f.field("instance", AdsManager::instance);
  });
}

}  // namespace game
