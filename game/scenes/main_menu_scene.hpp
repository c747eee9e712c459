#pragma once

namespace cb {
class Scene;
}

namespace game {

// The first scene of the build.
void buildMainMenu(cb::Scene& scene);

}  // namespace game
