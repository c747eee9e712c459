#pragma once
// The sections buildHud puts together, in the order they are drawn (later ones in front).

#include "engine/core/scene.hpp"
#include "game/scenes/hud/hud.hpp"

namespace game::hud {

// The empty driving-control regions, bottom left and bottom right.
void buildPlayerControls(cb::Scene& s, cb::SceneObject& canvas, HudObjects& h);
// The minimap view and its camera.
void buildMinimap(cb::Scene& s, cb::SceneObject& canvas, HudObjects& h, const HudOptions& o);
// Coins, control schemes, respawn, sound, pause, big-map button, gauges, engine slot, refuel.
void buildButtons(cb::Scene& s, cb::SceneObject& canvas, HudObjects& h);
// The objective line, the task timer and the task buttons beside it.
void buildObjectiveLine(cb::Scene& s, cb::SceneObject& canvas, HudObjects& h);
// The caption typed over a camera flight, low on the screen.
void buildFlightCaption(cb::Scene& s, cb::SceneObject& canvas, HudObjects& h);
void buildMessagePopup(cb::Scene& s, cb::SceneObject& canvas, HudObjects& h);
// The full-screen big map and its camera.
void buildBigMap(cb::Scene& s, cb::SceneObject& canvas, HudObjects& h, const HudOptions& o);
void buildObjectivePanel(cb::Scene& s, cb::SceneObject& canvas, HudObjects& h);
void buildResultPanels(cb::Scene& s, cb::SceneObject& canvas, HudObjects& h);
void buildFuelPanel(cb::Scene& s, cb::SceneObject& canvas, HudObjects& h);
void buildFuelPanelCoinsVideo(cb::Scene& s, cb::SceneObject& card, HudObjects& h);
void buildPausePanel(cb::Scene& s, cb::SceneObject& canvas, HudObjects& h);
void buildLoadingPanel(cb::Scene& s, cb::SceneObject& canvas, HudObjects& h);
void buildFadeImage(cb::Scene& s, cb::SceneObject& canvas, HudObjects& h);
// The tap effect on the canvas; its rings are made at run time, so they draw in front of all.
void buildTouchEffect(cb::Scene& s, cb::SceneObject& canvas, HudObjects& h);

}  // namespace game::hud
