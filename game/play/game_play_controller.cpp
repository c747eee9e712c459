/*
 * Runs a driving session: wiring at start-up, coins, sound, pause, the big map, fines, respawn and
 * leaving for another scene. Awake fills the references the scene left unset, and start tops up
 * the coins. Coin changes go through coinsUpdate, which keeps the store, GameManager and the label
 * in step. Passenger work is passed on to stopService. Restart, next level and home share one way
 * out: leaving_ blocks a second press, the fuel is saved, and wfsLoadScene loads the scene or
 * clears the flag if the load is refused.
 */
#include "game/play/game_play_controller.hpp"

#include "engine/anim/animator.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/statics.hpp"
#include "engine/device/device.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/store/settings_store.hpp"
#include "game/play/scene_switches.hpp"
#include "game/play/trip_passengers_manager.hpp"
#include "game/services/ads_manager.hpp"
#include "game/services/analytics_events.hpp"
#include "game/state/settings_keys.hpp"
#include "game/state/sound_manager.hpp"
#include "game/ui/loading_layer.hpp"

namespace game {

namespace {

using ads::hideBanner;
using ads::showBanner;
using ads::showInterstitial;

// The animator must sit on the object itself; an unset object or one without an animator is
// skipped.
void trigger(const cb::Ref<cb::SceneObject>& o, const std::string& name) {
  if (auto* p = o.get())
    if (auto* a = p->get<cb::Animator>()) a->setTrigger(name);
}

// Asked for anew at each use and possibly null, so callers test the result.
cb::SettingsStore* store() { return cb::SettingsStore::current(); }

}  // namespace

void GamePlayController::awake() {
  // Set before the searches below, so that components reading gm from here on find this
  // controller.
  gm = this;
  // The menu asks for 30 frames a second; driving asks for the full 60 so steering stays smooth.
  cb::Device::get().setTargetFrameRate(drivingFrameRate);
  turnofftrigger = false;
  // References set in the scene are kept; a search is made just for those left unset.
  if (!messageSystem) messageSystem = findSingle<MessageSystem>();
  if (!mapPathMaker) mapPathMaker = findSingle<RouteLine>();
  if (!taskController) taskController = InterfaceRef<BusStopTask>::findSingle(*this);
  if (!vehicleButtons) vehicleButtons = findSingle<cb::VehicleControls>();
  // Filling stations show and hide the button through GameManager, so it has to be registered
  // before the bus reaches one.
  GameManager::Instance()->fuelRefillStationBtn = fuelReFillStationBtn;
  // Adding zero leaves the total alone but copies the stored coins into GameManager and the label.
  coinsUpdate(0);
  if (auto* c = vehicleButtons.get()) c->mobileInputScheme = cb::MobileInputScheme::TouchButtons;
  hookFuelPanelToControls();
}

void GamePlayController::start() {
  setAudioPaused(false);
  // Topped up, not reset: a level never starts unable to pay a toll or buy fuel, and a player's
  // savings above that stay theirs.
  if (auto* s = store()) {
    const int stored = s->getInt(keys::Coins, 0);
    // Just the shortfall is added: if startingCoins were 500, a stored 200 would get 300 more and
    // a stored 800 would stay.
    if (stored < startingCoins) coinsUpdate(startingCoins - stored);
  }
  analytics::logGamePlayStart();
}

// The stored flag is the master: each frame the icon and the audio are set from it, so a change
// made anywhere shows on the next update. A fill of 1 means sound on, 0 means off.
void GamePlayController::update() {
  auto* s = store();
  if (!s) return;
  if (s->getInt(keys::SoundOff) == 1) {
    setAudioPaused(true);
    if (auto* img = souns.get()) img->setFillAmount(0);
  } else {
    if (auto* img = souns.get()) img->setFillAmount(1);
    setAudioPaused(false);
  }
}

void GamePlayController::onDestroy() {
  // The check matters when a new scene's controller awakes before the old one is destroyed: the
  // old one must not wipe the new registration.
  if (gm.get() == this) gm = nullptr;
}

void GamePlayController::onApplicationQuit() { saveFuel(); }

void GamePlayController::clickSound() { playClickSound(); }

void GamePlayController::gamesoudonoff() {
  auto* s = store();
  auto* img = souns.get();
  // The icon's fill tells the present state, so an unset icon takes the branch that turns sound
  // on. Switching off leaves the fill alone, and update sets it to 0 from the stored flag.
  if (img && img->fillAmount == 1.0f) {
    setAudioPaused(true);
    if (s) s->setInt(keys::SoundOff, 1);
  } else {
    if (s) s->setInt(keys::SoundOff, 0);
    if (img) img->setFillAmount(1);
    setAudioPaused(false);
  }
}

// Takes a change, not a new total: 100 coins and -30 leave 70. GameManager's copy is read back
// from the store after the write; without a store the sum is kept in GameManager alone.
void GamePlayController::coinsUpdate(int coins) {
  auto* gmState = GameManager::Instance();
  if (auto* s = store()) {
    s->setInt(keys::Coins, saturatingAdd(s->getInt(keys::Coins, 0), coins));
    gmState->coins = s->getInt(keys::Coins, 0);
  } else {
    gmState->addCoins(coins);
  }
  if (auto* t = mainCoinTxt.get()) t->setText(std::to_string(gmState->coins));
}

// Reads GameManager's copy, which awake has filled. Having exactly the price counts as enough.
bool GamePlayController::checkCoinsAvailable(int num) const {
  return GameManager::Instance()->coins >= num;
}

void GamePlayController::showMessage(std::string message) {
  if (auto* m = messageSystem.get()) m->showMessage(std::move(message));
}

void GamePlayController::pauseBtnClick() {
  // The click is started before the audio is paused further down.
  clickSound();
  showBanner();
  setShown(GameManager::Instance()->mainPlayerSound, false);
  setShown(pausePnl, true);
  setAudioPaused(true);
  // The time scale belongs to the engine, not to the panel, so each way out of the pause has to
  // set it back to 1, as resume, restart, next level and home do.
  engine().setTimeScale(0);
}

void GamePlayController::resumeBtnClick() {
  engine().setTimeScale(1);
  clickSound();
  setShown(GameManager::Instance()->mainPlayerSound, true);
  setShown(pausePnl, false);
  setAudioPaused(false);
  hideBanner();
}

// Skipped without a store or a vehicle, so callers need not check first.
void GamePlayController::saveFuel() {
  auto* s = store();
  auto* v = currentV3.get();
  if (!s || !v) return;
  // Each bus has a fuel key of its own, so one bus's tank does not overwrite another's.
  s->setFloat(keys::fuelOf(GameManager::Instance()->currentSelectedBus), v->fuel);
}

void GamePlayController::advanceLevel() {
  auto* s = store();
  if (!s) return;
  int level = s->getInt(keys::SelectedLevel);
  // Levels 0 to 9 move on, so the highest number stored here is 10; from there the call changes
  // nothing.
  if (level > 9) return;
  s->setInt(keys::SelectedLevel, level + 1);
  GameManager::Instance()->selectedLevel = s->getInt(keys::SelectedLevel);
  // The task of the level is chosen by the mode's own key: it moves on with the level, or the
  // next level would set the same task again.
  s->setInt(keys::selectedLevelOf(GameManager::Instance()->currentSelectedBus), level + 1);
}

void GamePlayController::restartGameBtnClick() {
  // The load starts a second after the press, and the buttons may be pressed again meanwhile. The
  // flag lets the first press through and is shared by the three ways out.
  if (leaving_) return;
  leaving_ = true;
  engine().setTimeScale(1);
  showInterstitial();
  clickSound();
  setShown(loadingPnl, true);
  setShown(GameManager::Instance()->mainPlayerSound, false);
  // Saved before the load, while the vehicle holding the fuel value still exists.
  saveFuel();
  startRoutine(wfsLoadScene("GamePlay"));
  hideBanner();
}

void GamePlayController::NextLevelBtnClick() {
  // Without this check a double press would call advanceLevel twice and skip a level.
  if (leaving_) return;
  leaving_ = true;
  hideBanner();
  engine().setTimeScale(1);
  clickSound();
  showInterstitial();
  setShown(loadingPnl, true);
  setShown(GameManager::Instance()->mainPlayerSound, false);
  saveFuel();
  // Done before the load, because the new scene learns its level from the store and GameManager.
  advanceLevel();
  startRoutine(wfsLoadScene("GamePlay"));
}

void GamePlayController::gotoHomeBtnClick() {
  if (leaving_) return;
  leaving_ = true;
  engine().setTimeScale(1);
  showInterstitial();
  hideBanner();
  clickSound();
  setShown(loadingPnl, true);
  setShown(GameManager::Instance()->mainPlayerSound, false);
  saveFuel();
  // Leaves the same way as a restart but for another scene, and the level number stays as it is.
  startRoutine(wfsLoadScene("MainMenu"));
}

cb::Routine GamePlayController::wfsLoadScene(std::string name) {
  co_await cb::waitSeconds(1);
  // Built in stages behind the loading panel, whose bar follows the load. A scene that is not
  // there is refused with a log line: the panel goes and the level goes on.
  if (engine().loadScene(name, loadingLayerOf(loadingPnl.get()))) co_return;
  // Reached after a refused load. Without the reset, restart, next level and home would ignore all
  // further presses.
  leaving_ = false;
  setShown(loadingPnl, false);
}

void GamePlayController::fadeIn() {
  // Activated before the trigger is sent, so the animator is running when it gets it.
  setShown(fadeImage, true);
  trigger(fadeImage, "in");
}

// Sends the trigger and nothing more; the image object is not hidden here.
void GamePlayController::fadeOut() { trigger(fadeImage, "out"); }

void GamePlayController::openBigMap() {
  clickSound();
  // A message on screen is dismissed first, as time nearly stops below and it would hardly run out
  // by itself.
  if (auto* m = messageSystem.get()) m->manualDisappearMessagePanel();
  setShown(mainCanvasButtons, false);
  setShown(miniMap, false);
  setShown(playerControls, false);
  setShown(objectiveFullPanel, false);
  setShown(bigMap, true);
  setShown(bigMapCamera, true);
  // Almost stopped rather than stopped: a real minute on the map passes 0.06 seconds of game time,
  // and frame times stay above zero.
  engine().setTimeScale(0.001);
}

void GamePlayController::closeBigMap() {
  // Goes to normal speed whatever the scale was before the map opened, a test speed of 8 included.
  engine().setTimeScale(1);
  clickSound();
  setShown(mainCanvasButtons, true);
  setShown(playerControls, true);
  setShown(miniMap, true);
  setShown(objectiveFullPanel, true);
  setShown(bigMap, false);
  setShown(bigMapCamera, false);
  // Hiding the HUD buttons ended the fuel button's pulse; an empty tank starts it again.
  checkFuelAndPlayAnimatoin();
}

// The fine is shown and counted, but no coins are taken here. Two hits add 20 to both the running
// total and the level's own sum.
void GamePlayController::playerHitWithTrafficCar() {
  cb::logDebug("Player Hit With Traffic Car");
  showMessage("Hit With Traffic Car Fine:  -10");
  totalFine = saturatingAdd(totalFine, 10);
  levelFine = saturatingAdd(levelFine, 10);
}

// Red-light fines have counters of their own, apart from the collision fines.
void GamePlayController::playerTrafficLightChallan() {
  cb::logDebug("Player cross traffic light when red light is on.");
  showMessage("Break Traffic signal Fine:  -10");
  totalFineChallan = saturatingAdd(totalFineChallan, 10);
  levelFineChallan = saturatingAdd(levelFineChallan, 10);
}

void GamePlayController::setTargetOfMapPathMaker(cb::SceneObject* t) {
  if (auto* line = mapPathMaker.get()) {
    // The target is set before the line is switched on, so it never appears without having been
    // given its new goal.
    line->setTarget(t);
    line->PathStatus(true);
  }
}

// Changes visibility alone; the target stays, so the line can be shown again without setting it
// anew.
void GamePlayController::PathMakerStatus(bool status) {
  if (auto* line = mapPathMaker.get()) line->PathStatus(status);
}

void GamePlayController::ControllsChangeButtonAction(int type) {
  auto* c = vehicleButtons.get();
  // The button numbers are fixed: 0 is the wheel, 1 tilt, 2 touch buttons. Any other number keeps
  // the present scheme.
  if (!c) return;
  switch (type) {
    case 0:
      c->mobileInputScheme = cb::MobileInputScheme::SteeringWheel;
      break;
    case 1:
      c->mobileInputScheme = cb::MobileInputScheme::Tilt;
      break;
    case 2:
      c->mobileInputScheme = cb::MobileInputScheme::TouchButtons;
      break;
    default:
      break;
  }
}

void GamePlayController::respawnBtnAction() {
  clickSound();
  cb::SceneObject* bus = currentPlayer.get();
  // The vehicle's object stands in when no bus object is set.
  if (!bus && currentV3) bus = &currentV3->object();
  if (!bus) return;
  // A frozen bus is left where it stands.
  if (auto* v = currentV3.get(); v && v->isFrozen()) return;
  auto* physics = cb::PhysicsSystem::of(engine());
  if (!physics) return;
  cb::SceneObject* point = nullptr;
  // The search box grows with the bus: a local scale of 1 gives 50 along each axis, 2 gives 100.
  // The first tagged collider returned is taken, which need not be the nearest.
  for (cb::Collider* c : physics->overlapBox(bus->position(), 50.0f * bus->localScale())) {
    if (c->object().tag == "RespawnPoints") {
      point = &c->object();
      break;
    }
  }
  // With no respawn point in reach the bus is not moved.
  if (!point) return;
  // The 1.2 lift sets the bus down from above the point instead of level with it.
  bus->setPosition(point->position() + glm::vec3(0, 1.2f, 0));
  if (auto* line = mapPathMaker.get()) {
    auto corners = line->wayPoints();
    // Corner 0 is where the route starts, so corner 1 gives the direction to face. With fewer than
    // two corners the bus keeps its rotation.
    if (corners.size() >= 2) bus->lookAt(corners[1]);
  }
}

// ---- the stop service

void GamePlayController::afterParkingIsLoadableWork(cb::SceneObject* trans) {
  stopService.afterParkingIsLoadableWork(trans);
}

void GamePlayController::afterParkingIsUnLoadableWork(cb::SceneObject* trans,
                                                      std::string nameOfPoint,
                                                      int numberOfSelectedPassengers) {
  stopService.afterParkingIsUnLoadableWork(trans, std::move(nameOfPoint),
                                           numberOfSelectedPassengers);
}

void GamePlayController::allPassengersSitOnBus() { stopService.allPassengersSitOnBus(); }

void GamePlayController::allPassengersStayOnBusStop() { stopService.allPassengersStayOnBusStop(); }

bool GamePlayController::checkSeatsAvailable() const { return stopService.checkSeatsAvailable(); }

// A level without a bus-stop task ignores the call.
void GamePlayController::taskTimerStatus(bool status) {
  if (BusStopTask* task = taskController.get()) task->taskTimerStatus(status);
}

// A form without arguments for calls by name, which cannot pass a scene object; null goes on in
// its place.
void GamePlayController::boardWhereTheBusStands() { afterParkingIsLoadableWork(nullptr); }

void GamePlayController::alightWhereTheBusStands(std::string nameOfPoint) {
  // Counted before the next line, because the name is moved away there.
  const int leaving = stopService.boundFor(nameOfPoint);
  afterParkingIsUnLoadableWork(nullptr, std::move(nameOfPoint), leaving);
}

void GamePlayController::timeScaleChangeForTesting() {
  double scale = engine().timeScale();
  // Switches between 1 and 8. A scale below 1, such as the pause's 0 or the map's 0.001, fits
  // neither branch, so this cannot end a pause.
  if (scale == 1.0) {
    engine().setTimeScale(8);
  } else if (scale > 1.0) {
    engine().setTimeScale(1);
  }
}

namespace {

// A clip seen by name, as the sources show theirs: a new name takes that clip from the bank.
void clipField(cb::Fields& f, std::string_view name, cb::AudioClipPtr& clip) {
  std::string before = clip ? clip->name() : std::string();
  std::string clipName = before;
  f.field(name, clipName);
  // An unchanged name returns here, so merely reading the fields does not replace the clip.
  if (clipName == before) return;
  auto* audio = cb::AudioSystem::current();
  // An empty name clears the clip, and so does a new name when no audio system is running.
  clip = clipName.empty() || !audio ? nullptr : audio->bank().clip(clipName);
}

}  // namespace

// Names the fields for reading and writing from outside. The names are the keys, so renaming one
// cuts off whatever refers to it.
void GamePlayController::describe(cb::Fields& f) {
  f.field("playerControls", playerControls);
  f.field("chaseCamera", chaseCamera);
  f.field("bigMapCamera", bigMapCamera);
  f.field("mapPathMaker", mapPathMaker);
  // An interface reference describes itself, unlike the plain references around it.
  taskController.describe(f, "taskController");
  f.field("souns", souns);
  f.field("pausePnl", pausePnl);
  f.field("losePnl", losePnl);
  f.field("loadingPnl", loadingPnl);
  f.field("fadeImage", fadeImage);
  f.field("fuelPnl", fuelPnl);
  f.field("fuelReFillStationBtn", fuelReFillStationBtn);
  f.field("fuelPnlCoinTxt", fuelPnlCoinTxt);
  f.field("animationOfFuelBtn", animationOfFuelBtn);
  f.field("mainCanvasButtons", mainCanvasButtons);
  f.field("miniMap", miniMap);
  f.field("bigMap", bigMap);
  f.field("objectiveFullPanel", objectiveFullPanel);
  f.field("mainCoinTxt", mainCoinTxt);
  f.field("currentPlayer", currentPlayer);
  f.field("currentV3", currentV3);
  f.field("busSeatHandler", busSeatHandler);
  f.field("messageSystem", messageSystem);
  f.field("vehicleButtons", vehicleButtons);
  f.field("aa", aa);
  clipField(f, "cashriigter", cashriigter);
  clipField(f, "dooropen", dooropen);
  clipField(f, "stopingsoioun", stopingsoioun);
  clipField(f, "doorclose", doorclose);
  f.field("Players", Players);
  f.field("playerStartingPosition", playerStartingPosition);
  f.field("totalLevels", totalLevels);
  f.field("winPnl", winPnl);
  f.field("rateUsPnl", rateUsPnl);
  f.field("controllChangeBtnImg", controllChangeBtnImg);
  f.field("defaultFuelTankCapacity", defaultFuelTankCapacity);
  // The passenger list and count live in stopService but are published under the controller's own
  // names.
  f.field("passengers", stopService.passengers);
  f.field("totalLoadablePassengers", stopService.totalLoadablePassengers);
  f.field("totalFine", totalFine);
  f.field("totalFineChallan", totalFineChallan);
  f.field("levelFine", levelFine);
  f.field("levelFineChallan", levelFineChallan);
  f.field("turnofftrigger", turnofftrigger);
}

// Makes methods callable by name. A method left out here still works from code but cannot be
// reached that way.
void GamePlayController::operations(cb::Operations& ops) {
  ops.add("pauseBtnClick", &GamePlayController::pauseBtnClick);
  ops.add("resumeBtnClick", &GamePlayController::resumeBtnClick);
  ops.add("restartGameBtnClick", &GamePlayController::restartGameBtnClick);
  ops.add("NextLevelBtnClick", &GamePlayController::NextLevelBtnClick);
  ops.add("gotoHomeBtnClick", &GamePlayController::gotoHomeBtnClick);
  ops.add("gamesoudonoff", &GamePlayController::gamesoudonoff);
  ops.add("openBigMap", &GamePlayController::openBigMap);
  ops.add("closeBigMap", &GamePlayController::closeBigMap);
  ops.add("respawnBtnAction", &GamePlayController::respawnBtnAction);
  ops.add("ControllsChangeButtonAction", &GamePlayController::ControllsChangeButtonAction);
  ops.add("timeScaleChangeForTesting", &GamePlayController::timeScaleChangeForTesting);
  ops.add("coinsUpdate", &GamePlayController::coinsUpdate);
  ops.add("showMessage", &GamePlayController::showMessage);
  ops.add("playerHitWithTrafficCar", &GamePlayController::playerHitWithTrafficCar);
  ops.add("playerTrafficLightChallan", &GamePlayController::playerTrafficLightChallan);
  ops.add("fadeIn", &GamePlayController::fadeIn);
  ops.add("fadeOut", &GamePlayController::fadeOut);
  ops.add("PathMakerStatus", &GamePlayController::PathMakerStatus);
  ops.add("saveFuel", &GamePlayController::saveFuel);
  ops.add("wfsLoadScene", &GamePlayController::wfsLoadScene);
  ops.add("fuelFillStationBtnAciton", &GamePlayController::fuelFillStationBtnAciton);
  ops.add("openFuelPanel", &GamePlayController::openFuelPanel);
  ops.add("closeFuelPanel", &GamePlayController::closeFuelPanel);
  ops.add("fillSomeFuelInTank", &GamePlayController::fillSomeFuelInTank);
  ops.add("fillSomeFuelWatchVideo", &GamePlayController::fillSomeFuelWatchVideo);
  ops.add("WatchVideoreward", &GamePlayController::WatchVideoreward);
  ops.add("afterWatchVideoFillFuel", &GamePlayController::afterWatchVideoFillFuel);
  ops.add("checkFuelAndPlayAnimatoin", &GamePlayController::checkFuelAndPlayAnimatoin);
  // This name and the next lead to the forms that need no scene object, not to the methods they
  // are named after.
  ops.add("afterParkingIsLoadableWork", &GamePlayController::boardWhereTheBusStands);
  ops.add("afterParkingIsUnLoadableWork", &GamePlayController::alightWhereTheBusStands);
  ops.add("allPassengersSitOnBus", &GamePlayController::allPassengersSitOnBus);
  ops.add("allPassengersStayOnBusStop", &GamePlayController::allPassengersStayOnBusStop);
  ops.add("taskTimerStatus", &GamePlayController::taskTimerStatus);
}

namespace {
// gm is static and belongs to no single object, so it is published here instead of in describe.
const cb::Statics::Entry kStatics{"GamePlayController",
                                  [](cb::Fields& f) { f.field("gm", GamePlayController::gm); }};
// The trip manager's static reference is published the same way, and it describes itself.
const cb::Statics::Entry kTripManagerStatics{
    "TripPassengersManager",
    [](cb::Fields& f) { TripPassengersManager::registered.describe(f, "registered"); }};
}  // namespace

}  // namespace game
