/*
 * Builds the whole HUD under one canvas and returns a HudObjects full of references to its pieces.
 * Each section builder receives the same HudObjects by reference and the canvas as its parent; the
 * components added at the end are then connected through what the builders left in it. The
 * gameplay scene takes the result, wires many of its buttons to the play controller and copies
 * panels and texts into that controller.
 */
#include "game/scenes/hud/hud.hpp"

#include "engine/core/fields.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/scenes/hud/hidden_under_panels.hpp"
#include "game/scenes/hud/hud_sections.hpp"
#include "game/scenes/hud/objective_goals.hpp"

namespace game {

// Lists the references under their members' exact names. A reference added to HudObjects needs its
// own line here, or f never sees it.
void HudObjects::describe(cb::Fields& f) {
  f.field("canvas", canvas);
  f.field("mainCanvasButtons", mainCanvasButtons);
  f.field("mainCoinTxt", mainCoinTxt);
  f.field("coinIcon", coinIcon);
  f.field("coinPop", coinPop);
  f.field("soundBtn", soundBtn);
  f.field("souns", souns);
  f.field("pauseBtn", pauseBtn);
  f.field("respawnBtn", respawnBtn);
  f.field("controlWheelBtn", controlWheelBtn);
  f.field("controlTiltBtn", controlTiltBtn);
  f.field("controlArrowsBtn", controlArrowsBtn);
  f.field("bigMapBtn", bigMapBtn);
  f.field("speedTxt", speedTxt);
  f.field("fuelBar", fuelBar);
  f.field("fuelBtn", fuelBtn);
  // This refers to the tween, not the button; the play controller is given the object the tween
  // sits on.
  f.field("animationOfFuelBtn", animationOfFuelBtn);
  f.field("engineBtnSlot", engineBtnSlot);
  // Easily confused with the next field: the play controller keeps this one under the same name,
  // while the next one has the refill click wired to it.
  f.field("fuelReFillStationBtn", fuelReFillStationBtn);
  f.field("fuelReFillStationButton", fuelReFillStationButton);
  f.field("playerControls", playerControls);
  f.field("steeringArea", steeringArea);
  f.field("pedalArea", pedalArea);
  f.field("miniMap", miniMap);
  f.field("miniMapView", miniMapView);
  f.field("miniMapCamera", miniMapCamera);
  f.field("minimap", minimap);
  f.field("bigMap", bigMap);
  f.field("bigMapImage", bigMapImage);
  f.field("bigMapCloseBtn", bigMapCloseBtn);
  f.field("bigMapCamera", bigMapCamera);
  f.field("bigMapView", bigMapView);
  f.field("mapPlan", mapPlan);
  f.field("objectiveFullPanel", objectiveFullPanel);
  f.field("objectiveLineTxt", objectiveLineTxt);
  f.field("objectiveLineIcon", objectiveLineIcon);
  f.field("objectiveLineTyper", objectiveLineTyper);
  f.field("objectiveGoals", objectiveGoals);
  f.field("taskHud", taskHud);
  f.field("taskStopChip", taskStopChip);
  f.field("taskStopTxt", taskStopTxt);
  f.field("flightCaption", flightCaption);
  f.field("flightCaptionTxt", flightCaptionTxt);
  f.field("flightCaptionIcon", flightCaptionIcon);
  f.field("flightCaptionTyper", flightCaptionTyper);
  f.field("objectivePnl", objectivePnl);
  f.field("objectivetext", objectivetext);
  f.field("objectiveDescriptionTxt", objectiveDescriptionTxt);
  f.field("objectiveTyper", objectiveTyper);
  f.field("noOFPassenger", noOFPassenger);
  f.field("pickUpPlaces", pickUpPlaces);
  f.field("dropPlaces", dropPlaces);
  f.field("totalTimeTxt", totalTimeTxt);
  f.field("routeHint", routeHint);
  f.field("objectiveAcceptBtn", objectiveAcceptBtn);
  f.field("objectiveDeclineBtn", objectiveDeclineBtn);
  f.field("taskBtnPnl", taskBtnPnl);
  f.field("taskShowBtn", taskShowBtn);
  f.field("moveToLocationBtn", moveToLocationBtn);
  f.field("timerPnl", timerPnl);
  f.field("timerText", timerText);
  f.field("taskCompletePnl", taskCompletePnl);
  f.field("taskCompleteStarImg", taskCompleteStarImg);
  f.field("taskCompleteResultTxt", taskCompleteResultTxt);
  f.field("taskCompleteRewardTxt", taskCompleteRewardTxt);
  f.field("taskCompleteFinesTxt", taskCompleteFinesTxt);
  f.field("taskCompletePnlCloseBtn", taskCompletePnlCloseBtn);
  f.field("watchVideo2xBtn", watchVideo2xBtn);
  // Wired to the same controller action as nextLevelBtn on the pause panel, so a change to that
  // action affects both.
  f.field("taskCompleteNextLevelBtn", taskCompleteNextLevelBtn);
  f.field("taskfailPnl", taskfailPnl);
  f.field("taskStarImg", taskStarImg);
  f.field("taskCompleteValuesTxt", taskCompleteValuesTxt);
  f.field("addTimeCoinsBtn", addTimeCoinsBtn);
  f.field("addTimeVideoBtn", addTimeVideoBtn);
  f.field("skipbutton", skipbutton);
  f.field("losePnl", losePnl);
  f.field("loseRestartBtn", loseRestartBtn);
  f.field("loseHomeBtn", loseHomeBtn);
  f.field("pausePnl", pausePnl);
  f.field("resumeBtn", resumeBtn);
  f.field("restartBtn", restartBtn);
  f.field("nextLevelBtn", nextLevelBtn);
  f.field("homeBtn", homeBtn);
  f.field("fuelPnl", fuelPnl);
  f.field("fuelPnlCoinTxt", fuelPnlCoinTxt);
  f.field("fuelCoinsBtn", fuelCoinsBtn);
  f.field("fuelVideoBtn", fuelVideoBtn);
  f.field("fuelCloseBtn", fuelCloseBtn);
  f.field("fuelCoinsVideoBtn", fuelCoinsVideoBtn);
  f.field("loadingPnl", loadingPnl);
  f.field("loadingBar", loadingBar);
  f.field("fadeImage", fadeImage);
  f.field("messageSystem", messageSystem);
  f.field("messageContainer", messageContainer);
  f.field("messageText", messageText);
  f.field("messageAnim", messageAnim);
  f.field("touchEffect", touchEffect);
  f.field("touchRing", touchRing);
}

HudObjects buildHud(cb::Scene& s, const HudOptions& options) {
  HudObjects h;
  auto& canvas = s.create("HUD");
  auto* c = canvas.add<cb::ui::Canvas>();
  c->sortingOrder = options.sortingOrder;
  c->referenceResolution = options.referenceResolution;
  c->matchWidthOrHeight = 0.5f;
  canvas.add<cb::ui::RectTransform>();
  // Recorded before the sections run, so that they find the canvas in h as well as in their
  // argument.
  h.canvas = &canvas;

  using namespace hud;
  // The sections must all have run before the wiring below, which reads h and dereferences
  // objectiveFullPanel without a check.
  buildPlayerControls(s, canvas, h);
  buildMinimap(s, canvas, h, options);
  buildButtons(s, canvas, h);
  buildObjectiveLine(s, canvas, h);
  buildFlightCaption(s, canvas, h);
  buildMessagePopup(s, canvas, h);
  // Besides the minimap, the one section that takes the options; the gameplay scene uses them to
  // pass the bus as the map target.
  buildBigMap(s, canvas, h, options);
  buildObjectivePanel(s, canvas, h);
  buildResultPanels(s, canvas, h);
  buildFuelPanel(s, canvas, h);
  buildPausePanel(s, canvas, h);
  buildLoadingPanel(s, canvas, h);
  buildFadeImage(s, canvas, h);
  buildTouchEffect(s, canvas, h);

  // The objective line's pill sits above where the panels' cards reach: out of sight under them.
  auto* under = h.objectiveFullPanel->add<HiddenUnderPanels>();
  // The group sits on the same object as the component that fades it. Changing the alpha leaves
  // that object active, so lateUpdate keeps running and can bring the line back; deactivating the
  // object would stop it.
  under->group = h.objectiveFullPanel->add<cb::ui::CanvasGroup>();
  // The references are copied here, so a panel replaced in h later is not followed. Several may be
  // up together: with the pause and fuel panels both active the line stays at alpha 0 when one
  // closes, and returns to 1 after the other does.
  under->panels = {h.objectivePnl, h.taskCompletePnl, h.taskfailPnl, h.losePnl, h.pausePnl,
                   h.fuelPnl,      h.loadingPnl,      h.bigMap};

  // Placed on the canvas and not on the objective line, so hiding the line or a panel does not
  // disable it.
  auto* goals = canvas.add<ObjectiveGoals>();
  goals->goalLine = h.objectiveLineTxt;
  goals->goalTyper = h.objectiveLineTyper;
  goals->goalIcon = h.objectiveLineIcon;
  goals->captionIcon = h.flightCaptionIcon;
  goals->riderRoute = h.objectiveDescriptionTxt;
  goals->taskStopChip = h.taskStopChip;
  goals->taskStopTxt = h.taskStopTxt;
  // The pick-up row comes first and the drop row second; keep that order, as the list carries no
  // other label for them.
  goals->stopRows = {h.pickUpPlaces, h.dropPlaces};
  goals->routeHint = h.routeHint;
  h.objectiveGoals = goals;
  // Returned by value, but it holds references: the canvas was created in the scene, and a copy of
  // h points at the same objects.
  return h;
}

}  // namespace game
