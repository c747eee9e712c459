#include "game/scenes/main_menu_scene.hpp"

#include "engine/core/core.hpp"

namespace game {

void buildMainMenu(cb::Scene& scene) {
  // The menu's panels arrive with the front end; for now the scene holds its root only.
  scene.create("MainMenu");
}

}  // namespace game
