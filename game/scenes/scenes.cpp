#include "game/scenes/scenes.hpp"

#include "engine/core/core.hpp"
#include "game/scenes/freeroam/freeroam_scene.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "game/scenes/level_selection_scene.hpp"
#include "game/scenes/main_menu_scene.hpp"
#include "game/scenes/sandbox_scene.hpp"
#include "game/scenes/trips/trip_screens.hpp"
#include "game/state/game_manager.hpp"
#include "game/trips/trip_front_end.hpp"
#include "packages/vehicle/vehicle.hpp"

namespace game {

void registerScenes(cb::Engine& engine) {
  // The order is the build order: the game starts at 0, and the trips' name entry and character
  // choice lead on to 1, the free-roam city, where the player walks to a car and picks riders up.
  engine.registerScene("MainMenu", [](cb::Scene& s) {
    // The bus modes' front end leads to the gameplay scene from here on.
    TripFrontEnd::active = false;
    buildMainMenu(s);
  });
  engine.registerScene("FreeRoam", buildFreeRoam);
  engine.registerScene("levelselection", buildLevelSelection);
  engine.registerStagedScene("GamePlay", stageGamePlay);
  engine.registerScene("Mainmenu", trips::buildTripMainMenu);
  engine.registerScene("CarSelection", trips::buildCarSelection);
  engine.registerScene("Level", trips::buildTripModes);
  engine.registerScene("Profile", trips::buildProfile);
  engine.registerScene("Sandbox", buildSandbox);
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
