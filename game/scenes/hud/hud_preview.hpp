#pragma once
// The HUD on its own over a plain sunny street, with sample figures filled in and one panel open,
// for looking at the layout (screenshots, the driver) without a level around it.

#include "engine/core/scene.hpp"
#include "game/scenes/hud/hud.hpp"

namespace game {

enum class HudPreview {
  Play,
  Pause,
  Objective,
  TaskComplete,
  TaskFailed,
  Lose,
  Fuel,
  Loading,
  BigMap
};

HudObjects buildHudPreview(cb::Scene& scene, HudPreview show);

}  // namespace game
