#pragma once
// Registers the game's scenes (in build order: index 0 is the first scene loaded) and its static
// state with the engine.

namespace cb {
class Engine;
}

namespace game {

void registerScenes(cb::Engine& engine);
void registerStatics();

}  // namespace game
