#pragma once

namespace cb {
class Scene;
}

namespace game {

// A small scene to check the engine by eye: ground, lit boxes, a panel with a button, a slider and
// text (`--scene Sandbox`).
void buildSandbox(cb::Scene& scene);

}  // namespace game
