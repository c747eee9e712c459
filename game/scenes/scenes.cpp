#include "game/scenes/scenes.hpp"

#include "engine/core/core.hpp"
#include "game/scenes/freeroam/freeroam_scene.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "game/scenes/level_selection_scene.hpp"
#include "game/scenes/main_menu_scene.hpp"
#include "game/scenes/sandbox_scene.hpp"
#include "packages/vehicle/vehicle.hpp"
#include "game/state/game_manager.hpp"

namespace game {

void registerScenes(cb::Engine& engine) {
  engine.registerScene("MainMenu", buildMainMenu);
  engine.registerScene("GamePlay", buildGamePlay);
  engine.registerScene("levelselection", buildLevelSelection);
  engine.registerScene("Sandbox", buildSandbox);
  engine.registerScene("FreeRoam", buildFreeRoam);
  engine.registerScene("VehicleTestTrack", cb::buildVehicleTestTrack);
}

void registerStatics() {
  // The bus's sound object is the game's main player sound; the one created last wins.
  static const bool soundHooked = [] {
    cb::VehicleController::soundCreated().addListener(
        [](cb::SceneObject* sound) { GameManager::Instance()->mainPlayerSound = sound; });
    return true;
  }();
  (void)soundHooked;
}

}  // namespace game
