/*
 * Plays the click sound, then asks the engine to load the scene the caller names.
 */
#include "game/trips/scene_link.hpp"

#include "engine/core/engine.hpp"
#include "game/state/sound_manager.hpp"

namespace game {

void SceneLink::open(std::string scene) {
  playClickSound();
  engine().loadScene(scene);
}

void SceneLink::operations(cb::Operations& ops) { ops.add("open", &SceneLink::open); }

}  // namespace game
