/*
 * Moves the player between the menu's panels and keeps the settings store, GameManager and the
 * on-screen texts in step. awake hides the panels and loads stored values, then start shows the
 * loading screen briefly and brings in the main menu. Animated moves go through exitThenContinue,
 * which starts a panel's exit and leaves the next steps on its end event. Loading the game,
 * opening the store page and timed notices run over several frames, tracked by loading_,
 * storeOpening_ and noticeTimer_.
 */
#include "game/menu/main_menu_controller.hpp"
#include "game/menu/menu_objects.hpp"

#include <string>

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/device/device.hpp"
#include "engine/input/input.hpp"
#include "engine/store/settings_store.hpp"
#include "game/menu/animation_event_handler.hpp"
#include "game/services/ads_manager.hpp"
#include "game/state/game_manager.hpp"
#include "game/state/saturating.hpp"
#include "game/state/settings_keys.hpp"
#include "game/state/sound_manager.hpp"
#include "game/state/volume_settings.hpp"
#include "game/ui/loading_layer.hpp"

namespace game {

using menu::show;
using menu::shown;

namespace {

constexpr int kMenuFrameRate = 30;
constexpr int kFirstRunCoins = 150;
// Shorter than one frame at 30 frames a second (about 0.033 s), so the loading screen is up for
// about a frame before the menu comes in.
constexpr double kLoadingScreenSeconds = 0.01;
constexpr double kLoadWaitSeconds = 3;
constexpr double kNoticeSeconds = 3;
constexpr const char* kGamePlayScene = "GamePlay";
constexpr const char* kRiderTripsScene = "Mainmenu";
constexpr const char* kNoStoreNotice = "Could not open the store page on this device.";

cb::SettingsStore* store() { return cb::SettingsStore::current(); }

// Without a store a read gives the default and a write is dropped, so the menu still runs: coins
// read 0, and the privacy notice stays hidden because its pending mark cannot be kept.
int storedInt(std::string_view key, int def = 0) {
  return store() ? store()->getInt(key, def) : def;
}

void storeInt(std::string_view key, int value) {
  if (store()) store()->setInt(key, value);
}

void setSlider(const cb::Ref<cb::ui::Slider>& slider, float value) {
  // Loading a stored value is not a change by the player: it must not store the other slider's
  // value before that one has been read.
  if (auto* s = slider.get()) s->setValueWithoutNotify(value);
}

}  // namespace

// ---------------------------------------------------------------- creation and first frame

void MainMenuController::awake() {
  cb::Device::get().setTargetFrameRate(kMenuFrameRate);
  closeAllPanels();

  GameManager* gm = GameManager::Instance();
  gm->currentSelectedBus = storedInt(keys::SelectedBus);
  currentSelectedBus = gm->currentSelectedBus;

  gm->soundVolume = storedSoundVolume();
  setSlider(soundSlider, gm->soundVolume);
  gm->musicVolume = storedMusicVolume();
  setSlider(musicSlider, gm->musicVolume);

  // First run only: the balance is set to 150, not added to, and the mark stored next keeps later
  // starts from resetting it.
  if (storedInt(keys::FirstTimeRun) == 0) {
    storeInt(keys::Coins, kFirstRunCoins);
    storeInt(keys::FirstTimeRun, 1);
    // Kept apart from FirstTimeRun so that quitting before answering does not lose the notice: the
    // next start finds FirstTimeRun at 1 but PrivacyPending still at 1, and asks again.
    storeInt(keys::PrivacyPending, 1);
  }
  privacyUnanswered_ = storedInt(keys::PrivacyPending) == 1;
}

void MainMenuController::start() {
  startRoutine(wfsLoadingScreenDisable());
  caption("MAIN MENU");
  show(mainMenu, false);
  layers(1, 0);
  // Adding 0 leaves the balance as it is; it copies the stored coins to GameManager and both coin
  // texts, so a first run shows 150.
  coinsUpdate(0);
  SetCurrentLevel();
  // The privacy notice comes over the menu from the very first start until it is answered.
  show(privacyPnl, privacyUnanswered_);
}

void MainMenuController::update() {
  // The back key is the exit/back button, except behind the loading screen and the privacy
  // notice, which wait for their own answer.
  if (cb::Input::get().keyDown("back") && !shown(loadingPnl) && !shown(privacyPnl)) backBtnAction();
  followStoreOpening();
}

// Does nothing while no opening is watched or its outcome is still open. Once that is known the
// record is dropped, so one failed opening gives one notice.
void MainMenuController::followStoreOpening() {
  if (!storeOpening_ || storeOpening_->pending()) return;
  if (storeOpening_->failed()) showNotice(kNoStoreNotice);
  storeOpening_.reset();
}

// Used both at the start and after the privacy notice is answered. The menu is shown before its
// "in" trigger is fired, the order the other animated panels here follow too.
cb::Routine MainMenuController::wfsLoadingScreenDisable() {
  show(loadingPnl, true);
  co_await cb::waitSeconds(kLoadingScreenSeconds);
  show(loadingPnl, false);
  caption("MAIN MENU");
  show(mainMenu, true);
  fire(mainMenu.get(), "in");
}

// ---------------------------------------------------------------- coins

void MainMenuController::coinsUpdate(int coin) {
  // GameManager gets what is read back from the store, so the two agree even if the write is
  // dropped. With 150 stored and coin 50, 200 is stored and shown; a sum too large for an int
  // stops at the limit instead of wrapping.
  storeInt(keys::Coins, saturatingAdd(storedInt(keys::Coins), coin));
  GameManager* gm = GameManager::Instance();
  gm->coins = storedInt(keys::Coins);
  std::string text = std::to_string(gm->coins);
  if (auto* t = coinTxt.get()) t->setText(text);
  if (auto* t = busSelectionCoinsTxt.get()) t->setText(text);
}

// ---------------------------------------------------------------- panels

void MainMenuController::closeAllPanels() {
  // Panels vanish at once, with no exit animation and so no follow-up steps. The loading screen
  // and the privacy notice are left alone; start sets both.
  for (auto* panel : {&mainMenu, &busSelection, &modeSelection, &levelSelection, &settingPnl,
                      &exitPnl, &weatherSelectionPnl, &rateUsPnl, &infoPnl})
    show(*panel, false);
}

// Showing also resets the caption and the exit picture and plays the entrance; hiding only
// switches the panel off, leaving caption and picture to whichever panel comes next.
void MainMenuController::mainMenuPanelState(bool state) {
  cb::logDebug(std::string("Going Back") + (state ? "True" : "False"));
  if (state) {
    caption("MAIN MENU");
    exitOrBackPicture(exitBtnSprite);
    show(mainMenu, true);
    fire(mainMenu.get(), "in");
  } else {
    show(mainMenu, false);
  }
}

void MainMenuController::modeSelectionPanelState(bool state) {
  if (state) {
    caption("MODE SELECTION");
    exitOrBackPicture(backBtnSprite);
  }
  show(modeSelection, state);
}

void MainMenuController::settingPanelState(bool state) { show(settingPnl, state); }
void MainMenuController::exitPanelState(bool state) { show(exitPnl, state); }
void MainMenuController::rateUsPanelState(bool state) { show(rateUsPnl, state); }

void MainMenuController::playMainMenuAnim(std::string val) { fire(mainMenu.get(), val.c_str()); }

// val is taken by value so that the text lives in the routine across the wait; a reference to a
// caller's string could dangle by then.
cb::Routine MainMenuController::wfsPlayMainMenuAnim(std::string val, float time) {
  co_await cb::waitSeconds(time);
  playMainMenuAnim(val);
}

// ---------------------------------------------------------------- leaving the main menu

void MainMenuController::playBtnAnimationOutTrigger() {
  click();
  exitThenContinue(mainMenu.get(), {[this] { playBtnAction(); }});
}

void MainMenuController::playBtnAction() {
  show(mainMenu, false);
  modeSelectionPanelState(true);
  fire(modeSelection.get(), "in");
  caption("MODE SELECTION");
  exitOrBackPicture(backBtnSprite);
}

void MainMenuController::settingPnlBtnAnimationInTrigger() {
  click();
  exitThenContinue(mainMenu.get(), {[this] { settingBtnAction(); }});
}

void MainMenuController::settingBtnAction() {
  show(mainMenu, false);
  show(settingPnl, true);
  setSlider(soundSlider, storedSoundVolume());
  setSlider(musicSlider, storedMusicVolume());
  fire(settingPnl.get(), "in");
  if (auto* panel = settingPnl.get())
    if (auto* handler = panel->get<AnimationEventHandler>()) {
      // Clearing first keeps repeated openings from stacking listeners, which would bring the main
      // menu in several times. Leaving through Back replaces this listener with Back's own steps.
      handler->OnEndEventOutAnim.removeAllListeners();
      cb::Ref<MainMenuController> self(this);
      handler->OnEndEventOutAnim.addListener([self] {
        if (auto* c = self.get()) c->mainMenuPanelState(true);
      });
    }
}

void MainMenuController::OpenInfoPanelBtnAction() {
  click();
  exitThenContinue(mainMenu.get(),
                   {[this] { show(infoPnl, true); }, [this] { mainMenuPanelState(false); }});
}

void MainMenuController::riderTripsBtnAction() {
  click();
  // Ignored once a GamePlay load has begun, so the two scene changes do not compete.
  if (!loading_) engine().loadScene(kRiderTripsScene);
}

// ---------------------------------------------------------------- Back

void MainMenuController::backBtnAction() {
  click();
  // The first panel found shown decides, so the order of the tests matters when two are up. An
  // animated panel still counts as shown during its exit, so a second press then starts the same
  // exit again, with its steps replaced and not doubled.
  if (shown(mainMenu)) {
    // Back on the main menu asks about leaving the game: the exit panel is on before the menu goes
    // off, and its entrance comes last.
    exitThenContinue(mainMenu.get(),
                     {[this] { show(exitPnl, true); }, [this] { mainMenuPanelState(false); },
                      [this] { fire(exitPnl.get(), "in"); }});
  } else if (shown(busSelection)) {
    layers(1, 0);
    caption("MODE SELECTION");
    exitOrBackPicture(backBtnSprite);
    exitThenContinue(busSelection.get(),
                     {[this] { show(busSelection, false); }, [this] { show(modeSelection, true); },
                      [this] { fire(modeSelection.get(), "in"); }});
  } else if (shown(modeSelection)) {
    layers(1, 0);
    exitThenContinue(modeSelection.get(), {[this] { modeSelectionPanelState(false); },
                                           [this] { mainMenuPanelState(true); }});
  } else if (shown(levelSelection)) {
    // The level panel has no exit animation to wait for, so the garage returns in the same call.
    show(levelSelection, false);
    // Back from the levels returns to the garage of the same bus.
    showGarageAgain();
  } else if (shown(settingPnl)) {
    exitThenContinue(settingPnl.get(),
                     {[this] { show(settingPnl, false); }, [this] { mainMenuPanelState(true); }});
  } else if (shown(exitPnl)) {
    exitThenContinue(exitPnl.get(),
                     {[this] { show(exitPnl, false); }, [this] { mainMenuPanelState(true); }});
  } else if (shown(rateUsPnl)) {
    exitThenContinue(rateUsPnl.get(),
                     {[this] { show(rateUsPnl, false); }, [this] { mainMenuPanelState(true); }});
  } else if (shown(infoPnl)) {
    show(infoPnl, false);
    caption("MAIN MENU");
    mainMenuPanelState(true);
  }
}

// The garage needs the camera-rotate canvas in front, the reverse of the order set when leaving
// it. The panel is switched on first, then set up for the current bus, and only then animated in.
void MainMenuController::showGarageAgain() {
  show(busSelection, true);
  layers(0, 1);
  caption("MODE SELECTION");
  exitOrBackPicture(backBtnSprite);
  showCurrentBus();
  fire(busSelection.get(), "in");
}

// ---------------------------------------------------------------- loading, quitting, links

void MainMenuController::OpenLoadingPanelWithTime() { startRoutine(wfsLoadScene()); }

cb::Routine MainMenuController::wfsLoadScene() {
  // A second request while one is under way would load the scene twice.
  if (loading_) co_return;
  // Set before the first wait, so a second request in the same frame already finds it. It also
  // holds back riderTripsBtnAction.
  loading_ = true;
  show(loadingPnl, true);
  if (auto* bar = loadingBar.get()) bar->setFillAmount(0);
  // The loading screen is drawn once before the load, so the tap answers at once.
  co_await cb::nextFrame();
  // The scene is built in stages after this frame is drawn, behind the loading screen.
  engine().loadScene(kGamePlayScene, loadingLayerOf(loadingPnl.get()));
  co_await cb::waitSeconds(kLoadWaitSeconds);
}

void MainMenuController::exitYesBtnAction() {
  click();
  cb::logInfo("Quit Application.");
  cb::Device::get().quit();
}

void MainMenuController::rateUsBtnAction() {
  click();
  OpenURl(storePage);
}

void MainMenuController::moreGamesBtnAction() {
  click();
  OpenURl(storePage);
}

void MainMenuController::OpenURl(std::string url) {
  storeOpening_ = cb::Device::get().openUrlWatched(url);
  // A refused or unstartable address is known at once; a failing opener a few frames later.
  followStoreOpening();
}

void MainMenuController::watchVideoBtnAction() {
  click();
  // Set before the ad is asked for, so the type is in place by the time a reward is given. Without
  // an ads manager no ad is shown.
  AdsManager::RewardType = 1;
  if (auto* ads = AdsManager::instance.get()) ads->Show_Rewarded();
}

// Both answers end the notice the same way; accepting also stores Privacy as 1, while declining
// leaves that key untouched.
void MainMenuController::acceptPrivacyBtnAction() {
  click();
  privacyAnswered();
  storeInt(keys::Privacy, 1);
}

void MainMenuController::declinedPrivacyBtnAction() {
  click();
  privacyAnswered();
}

void MainMenuController::privacyAnswered() {
  show(privacyPnl, false);
  // The stored mark is what later starts read: at 0, awake leaves privacyUnanswered_ false and
  // start keeps the notice hidden.
  storeInt(keys::PrivacyPending, 0);
  privacyUnanswered_ = false;
  startRoutine(wfsLoadingScreenDisable());
}

void MainMenuController::showNotice(std::string text) {
  auto* label = noticeTxt.get();
  if (!label) return;
  label->setText(std::move(text));
  label->object().setActive(true);
  // The running timer is stopped so that the new notice gets its full 3 seconds: if it came 2
  // seconds after the first, the old timer would hide it after 1.
  if (noticeTimer_) stopRoutine(noticeTimer_);
  noticeTimer_ = startRoutine(wfsNoticeDisable());
}

cb::Routine MainMenuController::wfsNoticeDisable() {
  co_await cb::waitRealSeconds(kNoticeSeconds);
  if (auto* label = noticeTxt.get()) label->object().setActive(false);
  // Cleared at the end so the next showNotice does not try to stop a routine that has finished.
  noticeTimer_ = {};
}

// ---------------------------------------------------------------- settings sliders

void MainMenuController::OnsettingChange() {
  auto* sound = soundSlider.get();
  auto* music = musicSlider.get();
  // Both volumes are applied together, so with either slider missing neither is changed.
  if (!sound || !music) return;
  applyVolumeSliders(sound->value(), music->value());
}

void MainMenuController::settingSaveBtnAction() {
  click();
  // The values are applied before the panel leaves; backBtnAction then takes the settings branch
  // when that panel is the one shown.
  OnsettingChange();
  backBtnAction();
}

// ---------------------------------------------------------------- helpers

void MainMenuController::click() { playClickSound(); }

void MainMenuController::caption(const char* text) {
  if (auto* t = panelNameTxt.get()) t->setText(text);
}

void MainMenuController::exitOrBackPicture(const cb::ImagePtr& sprite) {
  if (auto* image = exitOrBackBtnImg.get()) image->texture = sprite;
}

void MainMenuController::layers(int mainOrder, int cameraRotateOrder) {
  if (auto* c = mainCanvas.get()) c->sortingOrder = mainOrder;
  if (auto* c = cameraRotateCanvas.get()) c->sortingOrder = cameraRotateOrder;
}

// A panel with no animator ignores the trigger, so no exit clip plays and steps hung on its end
// wait until something else raises the event.
void MainMenuController::fire(cb::SceneObject* panel, const char* trigger) {
  if (!panel) return;
  if (auto* animator = panel->get<cb::Animator>()) animator->setTrigger(trigger);
}

// The steps are only hooked up here, in the order given, and run when the exit clip's end raises
// the event. On false they are dropped and do not run.
bool MainMenuController::exitThenContinue(cb::SceneObject* panel,
                                          std::vector<std::function<void()>> steps) {
  if (!panel) return false;
  fire(panel, "out");
  auto* handler = panel->get<AnimationEventHandler>();
  if (!handler) return false;
  // Panels are used again and again, so steps left from an earlier exit must go first. Without
  // this, opening the settings and later pressing Back on the main menu would run both sets, and
  // the settings and exit panels would open together.
  handler->OnEndEventOutAnim.removeAllListeners();
  // The steps run only while this controller lives; the panel may outlast it by a frame.
  cb::Ref<MainMenuController> self(this);
  for (auto& step : steps)
    handler->OnEndEventOutAnim.addListener([self, step = std::move(step)] {
      if (self.get()) step();
    });
  return true;
}

// ---------------------------------------------------------------- seeing inside

void MainMenuController::describe(cb::Fields& f) {
  // These names are how the scene's data refers to the fields, so they stay as spelled even where
  // odd; renaming one cuts the link to data that uses it.
  f.field("mainMenu", mainMenu);
  f.field("busSelection", busSelection);
  f.field("modeSelection", modeSelection);
  f.field("levelSelection", levelSelection);
  f.field("settingPnl", settingPnl);
  f.field("exitPnl", exitPnl);
  f.field("loadingPnl", loadingPnl);
  f.field("colorCoins", colorCoins);
  f.field("weatherSelectionPnl", weatherSelectionPnl);
  f.field("rateUsPnl", rateUsPnl);
  f.field("selectOrButBtnLockImg", selectOrButBtnLockImg);
  f.field("infoPnl", infoPnl);
  f.field("lockLevelImgs", lockLevelImgs);
  f.field("busSelectionColorBtns", busSelectionColorBtns);
  f.field("weatherSelectedImages", weatherSelectedImages);
  f.field("mainCanvas", mainCanvas);
  f.field("cameraRotateCanvas", cameraRotateCanvas);
  f.field("busesModels", busesModels);
  f.field("levelBtns", levelBtns);
  f.field("levelBtnImages", levelBtnImages);
  f.field("levelWonImgs", levelWonImgs);
  f.field("powerCharacteristics", powerCharacteristics);
  f.field("strengthCharacteristics", strengthCharacteristics);
  f.field("healthCharacteristics", healthCharacteristics);
  f.field("exitOrBackBtnImg", exitOrBackBtnImg);
  f.field("panelNameTxt", panelNameTxt);
  f.field("coinTxt", coinTxt);
  f.field("busSelectionCoinsTxt", busSelectionCoinsTxt);
  f.field("busesPrice", busesPrice);
  f.field("selectOrBuyBusBtnTxt", selectOrBuyBusBtnTxt);
  f.field("dontHaveCoinsTxt", dontHaveCoinsTxt);
  f.field("musicSlider", musicSlider);
  f.field("soundSlider", soundSlider);
  // exitBtnSprite and backBtnSprite are pictures made in code, not named by the scene's data.
  f.field("currentSelectedBus", currentSelectedBus);
  f.field("currentSelectedColor", currentSelectedColor);
  f.field("privacyPnl", privacyPnl);
  f.field("loadingBar", loadingBar);
  f.field("noticeTxt", noticeTxt);
}

void MainMenuController::operations(cb::Operations& ops) {
  // BackKey, through cb::callOperation, and the scene's buttons pick a method by this string, so a
  // method they call has to be listed and the string must match exactly.
  ops.add("playBtnAnimationOutTrigger", &MainMenuController::playBtnAnimationOutTrigger);
  ops.add("playBtnAction", &MainMenuController::playBtnAction);
  ops.add("settingPnlBtnAnimationInTrigger", &MainMenuController::settingPnlBtnAnimationInTrigger);
  ops.add("settingBtnAction", &MainMenuController::settingBtnAction);
  ops.add("OpenInfoPanelBtnAction", &MainMenuController::OpenInfoPanelBtnAction);
  ops.add("backBtnAction", &MainMenuController::backBtnAction);
  ops.add("exitYesBtnAction", &MainMenuController::exitYesBtnAction);
  ops.add("rateUsBtnAction", &MainMenuController::rateUsBtnAction);
  ops.add("moreGamesBtnAction", &MainMenuController::moreGamesBtnAction);
  ops.add("OpenURl", &MainMenuController::OpenURl);
  ops.add("watchVideoBtnAction", &MainMenuController::watchVideoBtnAction);
  ops.add("acceptPrivacyBtnAction", &MainMenuController::acceptPrivacyBtnAction);
  ops.add("declinedPrivacyBtnAction", &MainMenuController::declinedPrivacyBtnAction);
  ops.add("riderTripsBtnAction", &MainMenuController::riderTripsBtnAction);
  ops.add("coinsUpdate", &MainMenuController::coinsUpdate);
  ops.add("mainMenuPanelState", &MainMenuController::mainMenuPanelState);
  ops.add("modeSelectionPanelState", &MainMenuController::modeSelectionPanelState);
  ops.add("settingPanelState", &MainMenuController::settingPanelState);
  ops.add("exitPanelState", &MainMenuController::exitPanelState);
  ops.add("rateUsPanelState", &MainMenuController::rateUsPanelState);
  ops.add("playMainMenuAnim", &MainMenuController::playMainMenuAnim);
  ops.add("closeAllPanels", &MainMenuController::closeAllPanels);
  ops.add("OpenLoadingPanelWithTime", &MainMenuController::OpenLoadingPanelWithTime);
  ops.add("OnsettingChange", &MainMenuController::OnsettingChange);
  ops.add("settingSaveBtnAction", &MainMenuController::settingSaveBtnAction);
  ops.add("nextBusBtnAction", &MainMenuController::nextBusBtnAction);
  ops.add("previousBusBtnAction", &MainMenuController::previousBusBtnAction);
  ops.add("changeSchoolBusColor", &MainMenuController::changeSchoolBusColor);
  ops.add("changeBus01Color", &MainMenuController::changeBus01Color);
  ops.add("changeBus03Color", &MainMenuController::changeBus03Color);
  ops.add("selectBusBtnAction", &MainMenuController::selectBusBtnAction);
  ops.add("modesButtonAction", &MainMenuController::modesButtonAction);
  ops.add("modeSelectionInMainMenu", &MainMenuController::modeSelectionInMainMenu);
  ops.add("afterModePanelAnimation", &MainMenuController::afterModePanelAnimation);
  ops.add("SetCurrentLevel", &MainMenuController::SetCurrentLevel);
  ops.add("levelsBtnAction", &MainMenuController::levelsBtnAction);
  ops.add("lockedLevelBtnAction", &MainMenuController::lockedLevelBtnAction);
  ops.add("openWeatherSelectionPanel", &MainMenuController::openWeatherSelectionPanel);
  ops.add("selectWeatherButtonAction", &MainMenuController::selectWeatherButtonAction);
  ops.add("afterWeatherSelection", &MainMenuController::afterWeatherSelection);
}

}  // namespace game
