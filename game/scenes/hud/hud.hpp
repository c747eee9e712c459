#pragma once
// The gameplay HUD and its panels, built in code under one canvas laid out for a phone in
// landscape (1280x720, scaling to any window). buildHud makes the objects and returns a handle to
// each, so that the gameplay scene can hand them to the behaviours that run the level; it wires
// no clicks: every button's click list is left empty for the scene to fill.
//
// At 1280x720: coins top left with the three control-scheme buttons under them; respawn, sound
// and pause along the top right, the round minimap under pause with the big-map button beside its
// lower left; the objective line top centre with the task timer below it; the speed and fuel gauges
// bottom centre between the steering region (bottom left) and the pedal region (bottom right),
// the engine button's slot beside them; the refuel button on the right above the pedals.
//
// Shown at the start: the HUD buttons, the minimap, the objective line and the (empty) driving
// controls. The selected control scheme's button is lit in the accent colour. The big map marks
// the bus, the rider's pick-up and drop, the running task's stops and the filling stations. Everything else starts hidden. A tap anywhere leaves a fading ring where the finger
// came off. Modal panels slide up and fade in whenever they are
// switched on, and leave through their animator's "out" (real time, so they move during a pause).

#include <glm/glm.hpp>

#include "engine/anim/animator.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/scene.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/play/message_system.hpp"
#include "game/scenes/hud/objective_goals.hpp"
#include "game/ui/touch_action.hpp"
#include "packages/minimap/big_map.hpp"
#include "packages/minimap/map_image.hpp"
#include "packages/minimap/map_plan.hpp"
#include "packages/minimap/minimap.hpp"
#include "packages/tween/tween.hpp"
#include "packages/typewriter/typewriter_text.hpp"

namespace game {

struct HudOptions {
  int sortingOrder = 10;
  glm::vec2 referenceResolution{1280, 720};
  // The minimap and big-map cameras, with their Minimap and BigMap, made beside the canvas.
  bool mapCameras = true;
  // What the maps follow (the bus); may also be set later on `minimap` and `bigMapView`.
  cb::Ref<cb::SceneObject> mapTarget;
  // The ground rectangle (x, z) the big map shows whole.
  glm::vec2 cityMin{-300, -300};
  glm::vec2 cityMax{300, 300};
};

struct HudObjects {
  template <class T>
  using R = cb::Ref<T>;
  using Obj = R<cb::SceneObject>;
  using Btn = R<cb::ui::Button>;
  using Txt = R<cb::ui::Text>;
  using Img = R<cb::ui::Image>;

  Obj canvas;  // the one HUD canvas

  // ---- the HUD in play
  Obj mainCanvasButtons;  // the HUD's buttons and gauges, hidden as one while the big map is open
  Txt mainCoinTxt;
  Img coinIcon;
  R<cb::Tween> coinPop;  // a short pop of the coin icon, for when the balance changes
  Btn soundBtn;
  Img souns;  // the sound button's picture: fill 1 shows sound on, 0 sound off
  Btn pauseBtn;
  Btn respawnBtn;
  Btn controlWheelBtn, controlTiltBtn, controlArrowsBtn;  // the three on-screen control schemes
  Btn bigMapBtn;
  Txt speedTxt;                     // whole km/h
  Img fuelBar;                      // filled horizontally: the share of a full tank
  Btn fuelBtn;                      // opens the fuel panel
  R<cb::Tween> animationOfFuelBtn;  // the fuel button's pulse, for an empty tank
  Obj engineBtnSlot;                // where the driving controls put their engine button
  Obj fuelReFillStationBtn;     // the refuel button's object, shown inside a filling station's zone
  Btn fuelReFillStationButton;  // its button
  Obj playerControls;           // the on-screen driving controls go in here
  Obj steeringArea, pedalArea;

  // ---- maps
  Obj miniMap;  // the round minimap view
  R<cb::MapImage> miniMapView;
  Obj miniMapCamera;
  R<cb::Minimap> minimap;
  Obj bigMap;  // the full-screen big map view
  R<cb::MapImage> bigMapImage;
  Btn bigMapCloseBtn;
  Obj bigMapCamera;
  R<cb::BigMap> bigMapView;
  R<cb::MapPlan> mapPlan;  // the scenery both maps show, drawn once

  // ---- objective
  // The objective line at the top: the rider's current goal in short form, its icon tinted as the
  // goal's beacon.
  Obj objectiveFullPanel;
  Txt objectiveLineTxt;
  Img objectiveLineIcon;
  R<cb::TypewriterText> objectiveLineTyper;
  R<ObjectiveGoals> objectiveGoals;  // keeps the goal texts in step with the level
  Obj taskHud;  // the timer, the next stop and the task buttons, as one
  // The running task's next bus stop, beside the timer.
  Obj taskStopChip;
  Txt taskStopTxt;
  // The caption over a camera flight, typed as the camera flies.
  Obj flightCaption;
  Txt flightCaptionTxt;
  Img flightCaptionIcon;
  R<cb::TypewriterText> flightCaptionTyper;
  Obj objectivePnl;   // the task's objective panel
  Txt objectivetext;  // the level number
  // The rider's trip on the objective panel: its pick-up and drop stops.
  Txt objectiveDescriptionTxt;
  R<cb::TypewriterText> objectiveTyper;
  Txt noOFPassenger, pickUpPlaces, dropPlaces, totalTimeTxt;
  Obj routeHint;  // shown in place of the stop rows when the task names no stops
  Btn objectiveAcceptBtn, objectiveDeclineBtn;
  Obj taskBtnPnl;  // small task buttons beside the timer
  Btn taskShowBtn, moveToLocationBtn;
  Obj timerPnl;
  Txt timerText;  // mm:ss

  // ---- results
  Obj taskCompletePnl;
  Img taskCompleteStarImg;  // three stars, filled horizontally
  Txt taskCompleteResultTxt, taskCompleteRewardTxt, taskCompleteFinesTxt;
  Btn taskCompletePnlCloseBtn;  // plays the level again
  Btn watchVideo2xBtn;
  Btn taskCompleteNextLevelBtn;  // leads on to the next level, as the pause panel's button does
  Obj taskfailPnl;
  Img taskStarImg;  // the failed task's stars (set to 0 by the failure report)
  // The failure report's five lines (time allowed, passengers, fines, reward, total).
  Txt taskCompleteValuesTxt;
  Btn addTimeCoinsBtn, addTimeVideoBtn, skipbutton;
  Obj losePnl;
  Btn loseRestartBtn, loseHomeBtn;

  // ---- pause, fuel, loading, fade
  Obj pausePnl;
  Btn resumeBtn, restartBtn, nextLevelBtn, homeBtn;
  Obj fuelPnl;
  Txt fuelPnlCoinTxt;
  Btn fuelCoinsBtn, fuelVideoBtn, fuelCloseBtn;
  Btn fuelCoinsVideoBtn;  // a rewarded video for 150 coins
  Obj loadingPnl;
  Img loadingBar;
  Obj fadeImage;  // full screen, animator triggers "in" (to black) and "out" (clear)

  // ---- the message popup
  R<MessageSystem> messageSystem;
  Obj messageContainer;
  Txt messageText;
  R<cb::Animator> messageAnim;

  // ---- the tap effect: a ring where a finger comes off the screen
  R<touchAction> touchEffect;
  Obj touchRing;  // its template, kept hidden

  // Every handle above, by its name (the driver and tests list them this way).
  void describe(cb::Fields& f);
};

HudObjects buildHud(cb::Scene& scene, const HudOptions& options = {});

}  // namespace game
