#pragma once

#include "engine/core/scene_stages.hpp"

namespace cb {
class Scene;
}

namespace game {

// The gameplay scene: the city of the run's seed with its traffic, the bus, the chase camera, the
// HUD and the on-screen driving controls. Built in stages (the city, traffic, the bus and its
// camera, the HUD and controller, the road's features and guidance, the stops and riders), so a
// loading screen can show the build filling.
cb::StagedScene stageGamePlay(cb::Scene& scene);
// Every stage at once.
void buildGamePlay(cb::Scene& scene);

}  // namespace game
