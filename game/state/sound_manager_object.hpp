#pragma once
// The sound player's object as the menu scene carries it: the SoundManager with its four sources
// as children and the sound bank's clips in its lists.

#include <string>

namespace cb {
class Scene;
class SceneObject;
}  // namespace cb

namespace game {

// Built as one tree, so the player is created with its sources and clips already in place.
cb::SceneObject& makeSoundManager(cb::Scene& scene, std::string name = "SoundManager");

}  // namespace game
