#pragma once
// The loading screen shown while "GamePlay" loads: a title, a turning wheel and a LoadiingBar, on
// a UI layer of its own in front of the scene's other layers, so that layer can be kept across
// the load as its overlay and the bar fills as the level is built.

#include "engine/core/scene.hpp"
#include "engine/ui/image.hpp"

namespace game::menu {

struct LoadingScreen {
  cb::SceneObject* layer = nullptr;  // the canvas object: the load's overlay
  cb::SceneObject* panel = nullptr;  // shown and hidden as the loading screen
  cb::ui::Image* bar = nullptr;      // the filled image
};

// Built under `parent` (a scene root or a non-UI object), shown.
LoadingScreen buildLoadingScreen(cb::Scene& s, cb::SceneObject& parent);

}  // namespace game::menu
