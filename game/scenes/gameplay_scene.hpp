#pragma once

namespace cb {
class Scene;
}

namespace game {

// The gameplay scene: the city of the run's seed with its traffic, the bus, the chase camera, the
// HUD and the on-screen driving controls.
void buildGamePlay(cb::Scene& scene);

}  // namespace game
