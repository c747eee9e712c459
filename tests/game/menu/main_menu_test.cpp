/*
 * Runs the main menu controller in a scene built by hand and checks what its buttons leave behind:
 * shown panels, captions, stored keys and loaded scenes. The fixture publishes a settings store in
 * a scratch directory, builds the scene through the engine, and advances frames so that exit clips
 * can end and their events can continue the navigation. Store and GameManager outlast a scene, so
 * opening the menu again acts as a restart with saved data. A test therefore writes its keys
 * first, then opens the menu, then presses buttons and lets the animations run before it looks at
 * the panels.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/anim.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/core.hpp"
#include "engine/device/device.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_system.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/ui/ui.hpp"
#include "game/menu/animation_event_handler.hpp"
#include "game/menu/main_menu_controller.hpp"
#include "game/services/ads_manager.hpp"
#include "game/state/game_manager.hpp"
#include "game/state/settings_keys.hpp"
#include "game/state/sound_manager.hpp"
#include "game/state/sound_manager_object.hpp"
#include "tests/packages/temp_dir.hpp"

namespace {

using game::GameManager;
using game::MainMenuController;

constexpr double kFrame = 1.0 / 60;
// Longer than a panel's 0.35 s exit; an exit asked for while the panel still enters waits for
// the entry to end.
constexpr double kPanelAnimation = 0.8;
// Level indices run from 0 to 5, so a stored progress above 5 tests the upper end of the list.
constexpr int kLevels = 6;
constexpr int kPrice = 120;  // every variant but 0 of the fixture's buses

// The menu scene as plain objects: panels that leave with a real "out" clip whose end calls the
// panel's AnimationEventHandler, three buses of five variants, level buttons, weather
// highlights, labels and sliders, and the sound player (its clicks are counted).
class MenuTest : public ::testing::Test {
 protected:
  // Declaration order matters here. The store is destroyed before the directory that holds its
  // file, input and audio outlive the engine that is given their addresses, and the UI and
  // animator systems, which are built on the engine, go before it.
  cb::test::ScratchDir dir;
  std::unique_ptr<cb::SettingsStore> store = cb::SettingsStore::open(dir.path() / "settings.db");
  cb::InputSystem input;
  cb::AudioSystem audio{cb::AudioBackend::Null};
  cb::Engine engine;
  cb::ui::UiSystem ui{engine};
  cb::AnimatorSystem animators{engine};

  MainMenuController* menu = nullptr;
  std::vector<std::string> loads;
  std::vector<std::vector<std::string>> opened;  // what the store links handed to the system
  // The launch hook returns this value, so a test sets it to false to play a system on which the
  // link opener fails to start.
  bool openerStarts = true;

  MenuTest() {
    cb::Log::get().setEcho(false);
    cb::SettingsStore::setCurrent(store.get());
    GameManager::resetForTests();
    engine.addSystem(&input);
    engine.addSystem(&audio);
    engine.registerScene("MainMenu", [this](cb::Scene& s) { build(s); });
    for (const char* name : {"GamePlay", "levelselection"})
      engine.registerScene(name, [this, name](cb::Scene& s) {
        loads.push_back(name);
        s.create(name);
      });
    cb::Device::get().setLaunchHookForTests([this](const std::vector<std::string>& argv) {
      opened.push_back(argv);
      return openerStarts;
    });
  }
  // The launch hook captures this fixture and the current store is owned by it. Both are
  // process-wide settings, so they are cleared here, before the members they refer to are
  // destroyed.
  ~MenuTest() override {
    cb::Input::get().reset();
    cb::Device::get().setLaunchHookForTests({});
    cb::SettingsStore::setCurrent(nullptr);
  }

  // A panel that is not animated gets neither an animator nor an event handler, so the menu has no
  // clip end to wait for when it leaves such a panel. The scene mixes both kinds, as the level,
  // loading, info and privacy panels have no exit clip.
  cb::SceneObject& panel(cb::Scene& s, cb::SceneObject& canvas, const char* name, bool animated) {
    auto& o = s.create(name, &canvas);
    if (animated) {
      cb::PanelAnimation p;
      p.motion = cb::PanelMotion::Scale;
      p.outEvents = {{-1, "OnEndEventOutAnimHandlerFunction"}};
      o.add<cb::Animator>(cb::makePanelController(p));
      o.add<game::AnimationEventHandler>();
    }
    return o;
  }

  cb::ui::Text* text(cb::Scene& s, cb::SceneObject& parent, const char* name) {
    auto& o = s.create(name, &parent);
    o.add<cb::ui::RectTransform>();
    return o.add<cb::ui::Text>();
  }

  void build(cb::Scene& s) {
    game::makeSoundManager(s);
    auto& root = s.create("Menu");
    menu = root.add<MainMenuController>();
    auto& canvas = s.create("Canvas", &root);
    canvas.add<cb::ui::RectTransform>();
    menu->mainCanvas = canvas.add<cb::ui::Canvas>();
    auto& second = s.create("CameraRotateCanvas", &root);
    second.add<cb::ui::RectTransform>();
    menu->cameraRotateCanvas = second.add<cb::ui::Canvas>();

    menu->mainMenu = &panel(s, canvas, "MainMenu", true);
    menu->busSelection = &panel(s, canvas, "Garage", true);
    menu->modeSelection = &panel(s, canvas, "Modes", true);
    menu->levelSelection = &panel(s, canvas, "Levels", false);
    menu->settingPnl = &panel(s, canvas, "Settings", true);
    menu->exitPnl = &panel(s, canvas, "Exit", true);
    menu->loadingPnl = &panel(s, canvas, "Loading", false);
    menu->weatherSelectionPnl = &panel(s, canvas, "Weather", true);
    menu->rateUsPnl = &panel(s, canvas, "RateUs", true);
    menu->infoPnl = &panel(s, canvas, "Info", false);
    menu->privacyPnl = &panel(s, canvas, "Privacy", false);
    menu->colorCoins = &s.create("ColorCoins", &canvas);
    menu->selectOrButBtnLockImg = &s.create("Lock", &canvas);

    // The variants differ on purpose. Variant v has a red part of 0.2 * v and a first
    // characteristic of 0.1 * v, so variant 3 has 0.6 and 0.3, and a check on the tint can tell
    // which variant was applied. Variant 0 costs nothing, so a bus can be selected without coins.
    // Each bus has its own material, so tinting one leaves the others alone.
    for (int bus = 0; bus < 3; ++bus) {
      game::busesDetailsInMenu b;
      b.model = &s.create("Bus" + std::to_string(bus), &root);
      for (int v = 0; v < 5; ++v)
        b.busStatics.push_back(
            {glm::vec4(0.2f * v, 0.5f, 1, 1), 0.1f * v, 0.2f, 0.3f, v == 0 ? 0 : kPrice});
      b.modelMaterials = {cb::makeMaterial(glm::vec4(1))};
      menu->busesModels.push_back(b);
      menu->busSelectionColorBtns.push_back(&s.create("Colours" + std::to_string(bus), &canvas));
    }
    for (int i = 0; i < kLevels; ++i) {
      auto& level = s.create("Level" + std::to_string(i), &canvas);
      level.add<cb::ui::RectTransform>();
      menu->levelBtnImages.push_back(level.add<cb::ui::Image>());
      menu->levelBtns.push_back(level.add<cb::ui::Button>());
      menu->lockLevelImgs.push_back(&s.create("Lock" + std::to_string(i), &level));
    }
    for (int i = 0; i < 2; ++i)
      menu->weatherSelectedImages.push_back(&s.create("Weather" + std::to_string(i), &canvas));

    auto bar = [&](const char* name) {
      auto& o = s.create(name, &canvas);
      o.add<cb::ui::RectTransform>();
      return o.add<cb::ui::Image>();
    };
    menu->powerCharacteristics = bar("Power");
    menu->strengthCharacteristics = bar("Strength");
    menu->healthCharacteristics = bar("Health");
    menu->exitOrBackBtnImg = bar("ExitOrBack");
    menu->loadingBar = bar("LoadingBar");
    // The two images are separate objects, because the tests compare the button's texture by
    // pointer to tell the exit look from the back look.
    menu->exitBtnSprite = std::make_shared<cb::Image>(2, 2);
    menu->backBtnSprite = std::make_shared<cb::Image>(2, 2);
    menu->panelNameTxt = text(s, canvas, "Caption");
    menu->coinTxt = text(s, canvas, "Coins");
    menu->busSelectionCoinsTxt = text(s, canvas, "GarageCoins");
    menu->busesPrice = text(s, canvas, "Price");
    menu->selectOrBuyBusBtnTxt = text(s, canvas, "SelectOrBuy");
    menu->dontHaveCoinsTxt = text(s, canvas, "DontHaveCoins");
    // The notices start hidden, so a later check that one is active proves that the menu raised
    // it.
    menu->dontHaveCoinsTxt->object().setActive(false);
    menu->noticeTxt = text(s, canvas, "Notice");
    menu->noticeTxt->object().setActive(false);
    // The listener is attached while the scene is built, before the frames of openMenu run. A
    // start-up that set the sliders with notification would therefore write the volume keys, which
    // the start-up test rules out.
    for (auto* slider : {&menu->soundSlider, &menu->musicSlider}) {
      auto& o = s.create("Slider", &canvas);
      o.add<cb::ui::RectTransform>();
      *slider = o.add<cb::ui::Slider>();
      // As the scene wires it: every change is saved and heard at once.
      (*slider)->onValueChanged.addPersistent(menu, "OnsettingChange");
    }
  }

  // The menu scene with its main menu shown and entered.
  void openMenu() {
    engine.loadSceneNow("MainMenu");
    engine.advance(kPanelAnimation, kFrame);
  }
  void run(double seconds) { engine.advance(seconds, kFrame); }

  // Runs one button operation; true when it played the click.
  bool clicked(const std::function<void()>& op) {
    auto* source = game::SoundManager::instance->buttonClickSource.get();
    source->stop();
    op();
    return source->isPlaying();
  }

  // A null reference counts as hidden, so a negative check also passes for a panel that was never
  // assigned.
  bool shown(const cb::Ref<cb::SceneObject>& o) const { return o.get() && o->activeSelf(); }
  std::string caption() const { return menu->panelNameTxt->text; }
  // A missing key reads as 0. Where a test must tell a missing key from a stored zero, it asks
  // hasKey instead.
  int storedInt(const std::string& key) const { return store->getInt(key, 0); }

  // Into the garage with a mode button, after the mode panel has left.
  void toGarage(int mode) {
    menu->playBtnAnimationOutTrigger();
    run(kPanelAnimation);
    menu->modesButtonAction(mode);
    run(kPanelAnimation);
  }
};

// The row with nothing left shows that a zero balance is not taken for a first start: only the
// stored FirstTimeRun flag decides on the gift.
TEST_F(MenuTest, TheFirstStartGivesCoinsOnceAndLaterStartsKeepTheBalance) {
  struct Case {
    const char* name;
    bool earlierStart;
    int storedCoins;
    std::string shownCoins;
    bool privacyNotice;
  } cases[] = {
      {"first start", false, 0, "150", true},
      {"later start", true, 40, "40", false},
      {"later start with nothing left", true, 0, "0", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store->setInt(game::keys::FirstTimeRun, c.earlierStart ? 1 : 0);
    // The first row leaves its notice unanswered in the shared store, so without this write the
    // later starts would show it again.
    if (c.earlierStart) store->setInt(game::keys::PrivacyPending, 0);  // answered back then
    store->setInt(game::keys::Coins, c.storedCoins);
    openMenu();
    EXPECT_EQ(menu->coinTxt->text, c.shownCoins);
    EXPECT_EQ(std::to_string(GameManager::Instance()->coins), c.shownCoins);
    EXPECT_EQ(storedInt(game::keys::FirstTimeRun), 1);
    EXPECT_EQ(shown(menu->privacyPnl), c.privacyNotice);
    EXPECT_TRUE(shown(menu->mainMenu));
    EXPECT_FALSE(shown(menu->loadingPnl));
    EXPECT_EQ(caption(), "MAIN MENU");
    EXPECT_EQ(cb::Device::get().targetFrameRate(), 30);
  }
  // A watched video's 150 at the top of the purse stops there rather than wrapping round.
  store->setInt(game::keys::Coins, 2147483547);
  // Only 100 coins fit below the largest int, so adding 150 would pass it by 50. The expected
  // result also shows that the sum starts from the stored balance, since the menu still displayed
  // 0 from the last row.
  menu->coinsUpdate(150);
  EXPECT_EQ(storedInt(game::keys::Coins), 2147483647);
  EXPECT_EQ(menu->coinTxt->text, "2147483647");
}

TEST_F(MenuTest, StartUpReadsTheModeAndVolumesAndSlidersDefaultToFull) {
  openMenu();
  EXPECT_FLOAT_EQ(menu->soundSlider->value(), 1.0f);
  EXPECT_FLOAT_EQ(menu->musicSlider->value(), 1.0f);
  EXPECT_FLOAT_EQ(GameManager::Instance()->soundVolume, 1.0f);
  EXPECT_FLOAT_EQ(GameManager::Instance()->musicVolume, 1.0f);
  // Loading the sliders is not a change by the player: nothing was stored.
  EXPECT_FALSE(store->hasKey(game::keys::MusicValue));

  // The second start uses the same store with values written from outside, so the checks below can
  // pass only if start-up reads the keys again.
  store->setInt(game::keys::SelectedBus, 2);
  store->setFloat(game::keys::SoundValue, 0.25f);
  store->setFloat(game::keys::MusicValue, 0.5f);
  openMenu();
  EXPECT_EQ(GameManager::Instance()->currentSelectedBus, 2);
  EXPECT_EQ(menu->currentSelectedBus, 2);
  EXPECT_FLOAT_EQ(menu->soundSlider->value(), 0.25f);
  EXPECT_FLOAT_EQ(GameManager::Instance()->musicVolume, 0.5f);
}

TEST_F(MenuTest, SlidersAreSavedAndHeardWhileTheyMoveAndSaveReturnsToTheMainMenu) {
  openMenu();
  menu->settingPnlBtnAnimationInTrigger();
  run(kPanelAnimation);
  ASSERT_TRUE(shown(menu->settingPnl));
  EXPECT_FALSE(shown(menu->mainMenu));

  // Setting a slider runs its listener at once, so store and volumes are checked without a frame
  // in between. The save button is pressed later and is not what stores the values.
  menu->musicSlider->setValue(0.3f);
  menu->soundSlider->setValue(0.6f);
  EXPECT_FLOAT_EQ(store->getFloat(game::keys::MusicValue, 1), 0.3f);
  EXPECT_FLOAT_EQ(store->getFloat(game::keys::SoundValue, 1), 0.6f);
  EXPECT_FLOAT_EQ(GameManager::Instance()->soundVolume, 0.6f);
  EXPECT_FLOAT_EQ(game::SoundManager::instance->mainMenuGamePlayBGSource->volume, 0.3f);

  EXPECT_TRUE(clicked([&] { menu->settingSaveBtnAction(); }));
  run(kPanelAnimation);
  EXPECT_FALSE(shown(menu->settingPnl));
  EXPECT_TRUE(shown(menu->mainMenu));
  EXPECT_EQ(caption(), "MAIN MENU");
  EXPECT_EQ(menu->exitOrBackBtnImg->texture, menu->exitBtnSprite);
}

TEST_F(MenuTest, BackWithNoPanelShownClicksAndChangesNothing) {
  openMenu();
  menu->closeAllPanels();
  // The marker is a text that differs from the menu's captions, so finding it unchanged shows that
  // the back button did not write a caption.
  menu->panelNameTxt->text = "SOMEWHERE";
  EXPECT_TRUE(clicked([&] { menu->backBtnAction(); }));
  run(kPanelAnimation);
  for (auto* p : {&menu->mainMenu, &menu->busSelection, &menu->modeSelection, &menu->levelSelection,
                  &menu->settingPnl, &menu->exitPnl, &menu->weatherSelectionPnl, &menu->rateUsPnl,
                  &menu->infoPnl})
    EXPECT_FALSE(shown(*p)) << (*p)->name;
  EXPECT_EQ(caption(), "SOMEWHERE");
}

// The rows name panels by pointer to member because openMenu replaces the controller for each row;
// the member is looked up on the current menu when it is checked. The row for the levels relies on
// variant 0 being free, so selecting the bus leads on instead of asking for coins.
TEST_F(MenuTest, BackFromEachPanelReachesItsPredecessor) {
  struct Case {
    const char* name;
    std::function<void()> reach;
    cb::Ref<cb::SceneObject> MainMenuController::*left;
    cb::Ref<cb::SceneObject> MainMenuController::*reached;
    std::string caption;
  } cases[] = {
      {"main menu → exit", [] {}, &MainMenuController::mainMenu, &MainMenuController::exitPnl,
       "MAIN MENU"},
      {"mode selection → main menu", [&] { menu->playBtnAnimationOutTrigger(); },
       &MainMenuController::modeSelection, &MainMenuController::mainMenu, "MAIN MENU"},
      {"garage by a mode button → mode selection", [&] { toGarage(1); },
       &MainMenuController::busSelection, &MainMenuController::modeSelection, "MODE SELECTION"},
      {"garage by the main menu's button → mode selection",
       [&] { menu->modeSelectionInMainMenu(); }, &MainMenuController::busSelection,
       &MainMenuController::modeSelection, "MODE SELECTION"},
      {"levels → the garage of the same bus",
       [&] {
         toGarage(2);
         menu->selectBusBtnAction();
       },
       &MainMenuController::levelSelection, &MainMenuController::busSelection, "MODE SELECTION"},
      {"info → main menu", [&] { menu->OpenInfoPanelBtnAction(); }, &MainMenuController::infoPnl,
       &MainMenuController::mainMenu, "MAIN MENU"},
      {"exit → main menu", [&] { menu->backBtnAction(); }, &MainMenuController::exitPnl,
       &MainMenuController::mainMenu, "MAIN MENU"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    openMenu();
    c.reach();
    run(kPanelAnimation);
    ASSERT_TRUE(shown(menu->*c.left));
    menu->backBtnAction();
    run(kPanelAnimation);
    EXPECT_FALSE(shown(menu->*c.left));
    EXPECT_TRUE(shown(menu->*c.reached));
    EXPECT_EQ(caption(), c.caption);
  }
  // The garage came back with the bus it showed.
  EXPECT_EQ(menu->currentSelectedBus, 2);
}

TEST_F(MenuTest, TheBackKeyIsTheBackButtonButNotBehindTheLoadingScreen) {
  store->setInt(game::keys::FirstTimeRun, 1);  // no privacy notice waiting for its answer
  openMenu();
  // The key stays down for one frame and is then released, so each call gives one new press. The
  // long run after it lets the panel change finish before the next press.
  auto pressBack = [&] {
    cb::Input::get().setKey("Escape", true);
    run(kFrame);
    cb::Input::get().setKey("Escape", false);
    run(kPanelAnimation);
  };
  pressBack();
  EXPECT_TRUE(shown(menu->exitPnl));
  pressBack();
  EXPECT_TRUE(shown(menu->mainMenu));
  menu->loadingPnl->setActive(true);
  pressBack();
  EXPECT_TRUE(shown(menu->mainMenu));
  EXPECT_FALSE(shown(menu->exitPnl));
}

TEST_F(MenuTest, TwoMainMenuButtonsBeforeTheExitEndsRunOnlyTheSecondContinuation) {
  openMenu();
  menu->playBtnAnimationOutTrigger();
  // After 0.1 s the 0.35 s exit clip is still playing, so the second button arrives while the
  // first one's continuation is pending. It has to replace that continuation; if both ran, the
  // mode panel would open as well.
  run(0.1);
  menu->settingPnlBtnAnimationInTrigger();
  run(kPanelAnimation);
  EXPECT_TRUE(shown(menu->settingPnl));
  EXPECT_FALSE(shown(menu->modeSelection));
  EXPECT_EQ(caption(), "MAIN MENU");
}

TEST_F(MenuTest, BuyingAVariantTakesItsPriceOnceAndTooFewCoinsShowsTheNotice) {
  struct Case {
    const char* name;
    int coins;
    bool bought;
  } cases[] = {{"exactly the price", kPrice, true}, {"one coin short", kPrice - 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store->setInt(game::keys::FirstTimeRun, 1);
    store->setInt(game::keys::Coins, c.coins);
    // The first row buys this variant in the same store, so ownership is taken back before the
    // next row. With 120 coins the purchase leaves 0; with 119 it is refused and the balance stays
    // 119.
    store->setInt(game::keys::busColour(1, 3), 0);
    openMenu();
    toGarage(1);
    menu->changeBus01Color(3);
    EXPECT_EQ(menu->selectOrBuyBusBtnTxt->text, "BUY");
    EXPECT_EQ(menu->busesPrice->text, std::to_string(kPrice));
    EXPECT_TRUE(shown(menu->selectOrButBtnLockImg));
    menu->selectBusBtnAction();
    EXPECT_EQ(storedInt(game::keys::busColour(1, 3)), c.bought ? 1 : 0);
    EXPECT_EQ(storedInt(game::keys::Coins), c.bought ? 0 : c.coins);
    EXPECT_EQ(GameManager::Instance()->coins, storedInt(game::keys::Coins));
    EXPECT_EQ(menu->selectOrBuyBusBtnTxt->text, c.bought ? "SELECT" : "BUY");
    EXPECT_EQ(shown(menu->colorCoins), !c.bought);
    EXPECT_EQ(menu->dontHaveCoinsTxt->object().activeSelf(), !c.bought);
    EXPECT_TRUE(shown(menu->busSelection));  // the garage stays open
  }
}

TEST_F(MenuTest, AnOwnedVariantIsNeverChargedAgainAndLeadsToTheLevels) {
  store->setInt(game::keys::FirstTimeRun, 1);
  store->setInt(game::keys::Coins, 500);
  openMenu();
  toGarage(1);
  menu->changeBus01Color(3);
  menu->selectBusBtnAction();
  ASSERT_EQ(storedInt(game::keys::Coins), 500 - kPrice);
  // Going to another variant and back makes the menu work out the button's state again, so SELECT
  // here comes from the recorded ownership. The balance stays at 500 - 120 = 380 after the second
  // press.
  menu->changeBus01Color(2);
  menu->changeBus01Color(3);
  EXPECT_EQ(menu->selectOrBuyBusBtnTxt->text, "SELECT");
  menu->selectBusBtnAction();
  run(kPanelAnimation);
  EXPECT_EQ(storedInt(game::keys::Coins), 500 - kPrice);
  EXPECT_TRUE(shown(menu->levelSelection));
  EXPECT_FALSE(shown(menu->busSelection));
  EXPECT_EQ(caption(), "LEVEL SELECTION");
  // The level panel brings the main canvas to the front, the reverse of the order used in the
  // garage, where the camera rotation canvas has order 1.
  EXPECT_EQ(menu->mainCanvas->sortingOrder, 1);
  EXPECT_EQ(menu->cameraRotateCanvas->sortingOrder, 0);
  // The tint of the variant stays on the bus's material.
  EXPECT_EQ(menu->busesModels[1].modelMaterials[0]->color,
            menu->busesModels[1].busStatics[3].busColors);
}

TEST_F(MenuTest, TheNoticeHidesThreeSecondsAfterTheLatestRefusal) {
  store->setInt(game::keys::FirstTimeRun, 1);
  openMenu();
  toGarage(0);
  menu->changeBus01Color(4);
  menu->selectBusBtnAction();
  // The second refusal comes at 2 s. At 4.9 s the notice is still up, though the first refusal's
  // three seconds ended at 3 s, and at 5.1 s it is gone. Each refusal therefore has to restart the
  // countdown and not leave the older one running.
  run(2);
  menu->selectBusBtnAction();
  run(2.9);
  EXPECT_TRUE(menu->dontHaveCoinsTxt->object().activeSelf());
  run(0.2);
  EXPECT_FALSE(menu->dontHaveCoinsTxt->object().activeSelf());
}

// Mode 0 has no stored progress and opens level 0 only, mode 1 opens levels 0 to 4, and mode 2's
// 99 is held to the last index, 5. The rows reuse one menu, so SetCurrentLevel must also unlock
// buttons that an earlier call locked.
TEST_F(MenuTest, LevelsOpenUpToTheModesOwnProgress) {
  store->setInt(game::keys::currentLevelOf(1), 4);
  store->setInt(game::keys::currentLevelOf(2), 99);
  struct Case {
    int mode;
    int lastOpen;
  } cases[] = {{0, 0}, {1, 4}, {2, kLevels - 1}};
  openMenu();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    GameManager::Instance()->currentSelectedBus = c.mode;
    menu->SetCurrentLevel();
    for (int i = 0; i < kLevels; ++i) {
      bool open = i <= c.lastOpen;
      EXPECT_EQ(menu->levelBtns[i]->interactable, open) << i;
      EXPECT_EQ(menu->levelBtnImages[i]->enabled(), open) << i;
      EXPECT_EQ(shown(menu->lockLevelImgs[i]), !open) << i;
    }
  }
}

TEST_F(MenuTest, LevelThreeInModeOneWritesBothKeysAndLoadsTheGameplay) {
  openMenu();
  toGarage(1);
  EXPECT_EQ(storedInt(game::keys::SelectedBus), 1);
  menu->levelsBtnAction(3);
  EXPECT_EQ(storedInt(game::keys::SelectedLevel), 3);
  // The level is kept under a common key and under one for the mode. The loading panel is up as
  // soon as the button returns, while the scene itself is built in the frames that follow.
  EXPECT_EQ(storedInt(game::keys::selectedLevelOf(1)), 3);
  EXPECT_EQ(GameManager::Instance()->selectedLevel, 3);
  EXPECT_TRUE(shown(menu->loadingPnl));
  run(kFrame * 3);
  EXPECT_EQ(loads, std::vector<std::string>{"GamePlay"});
}

TEST_F(MenuTest, AModeButtonShowsThatBusInVariantZeroAndPresentsTheGarage) {
  openMenu();
  menu->playBtnAnimationOutTrigger();
  run(kPanelAnimation);
  // A value other than 0 is planted first, so the check below can see the mode button put the
  // choice back to variant 0.
  menu->currentSelectedColor = 3;
  EXPECT_TRUE(clicked([&] { menu->modesButtonAction(2); }));
  EXPECT_EQ(menu->currentSelectedColor, 0);
  EXPECT_TRUE(shown(menu->busSelection));
  for (int bus = 0; bus < 3; ++bus) {
    EXPECT_EQ(shown(menu->busesModels[bus].model), bus == 2);
    EXPECT_EQ(shown(menu->busSelectionColorBtns[bus]), bus == 2);
  }
  run(kPanelAnimation);
  EXPECT_EQ(menu->cameraRotateCanvas->sortingOrder, 1);
  EXPECT_EQ(menu->mainCanvas->sortingOrder, 0);
  EXPECT_EQ(caption(), "MODE SELECTION");
}

TEST_F(MenuTest, TheWeatherPanelOpensOnTheFirstWeatherAndTheChoiceReachesTheGameplay) {
  openMenu();
  menu->openWeatherSelectionPanel();
  menu->selectWeatherButtonAction(1);
  EXPECT_EQ(GameManager::Instance()->selectedWeather, 1);
  EXPECT_FALSE(shown(menu->weatherSelectedImages[0]));
  menu->openWeatherSelectionPanel();
  EXPECT_TRUE(shown(menu->weatherSelectedImages[0]));
  EXPECT_FALSE(shown(menu->weatherSelectedImages[1]));
  // There are two highlights, so 7 matches neither. The menu must clear both and not index past
  // the list.
  menu->selectWeatherButtonAction(7);
  EXPECT_FALSE(shown(menu->weatherSelectedImages[0]));
  EXPECT_FALSE(shown(menu->weatherSelectedImages[1]));
  // A valid weather is chosen again before going on, so that the value found after the load is the
  // last choice. It is carried by GameManager alone, as the check on the store shows.
  menu->selectWeatherButtonAction(1);
  menu->afterWeatherSelection();
  run(kPanelAnimation);
  EXPECT_EQ(loads, std::vector<std::string>{"GamePlay"});
  EXPECT_EQ(GameManager::Instance()->selectedWeather, 1);
  EXPECT_FALSE(store->hasKey("selectedWeather"));
}

TEST_F(MenuTest, TheStoreLinkOpensTheGamesPageOrTellsThePlayerItCouldNot) {
  openMenu();
  menu->rateUsBtnAction();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0],
            (std::vector<std::string>{"xdg-open", std::string(cb::kDefaultMarketWebBase) +
                                                      "com.marrowfen.ruvi.driving.game"}));
  EXPECT_FALSE(menu->noticeTxt->object().activeSelf());

  openerStarts = false;
  menu->moreGamesBtnAction();
  EXPECT_TRUE(menu->noticeTxt->object().activeSelf());
  EXPECT_FALSE(menu->noticeTxt->text.empty());
  run(3.1);
  EXPECT_FALSE(menu->noticeTxt->object().activeSelf());

  // Another scheme is refused before anything is started.
  opened.clear();
  // The opener is still set to fail, but the empty list shows that it was not reached: the notice
  // comes from the refusal of the scheme.
  menu->OpenURl("file:///etc/passwd");
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(menu->noticeTxt->object().activeSelf());
}

TEST_F(MenuTest, TheFreeCoinsButtonAsksForACoinRewardAndTheRewardReachesTheMenu) {
  openMenu();
  // The static is set to 0 first so that the button's write can be seen. The request lives in the
  // class and not in an object, which is why the button can be pressed before an AdsManager
  // exists.
  game::AdsManager::RewardType = 0;
  menu->watchVideoBtnAction();
  EXPECT_EQ(game::AdsManager::RewardType, 1);
  int before = storedInt(game::keys::Coins);
  auto& adsObject = engine.createObject("Ads");
  auto* ads = adsObject.add<game::AdsManager>();
  ads->RewardUser1();
  EXPECT_EQ(storedInt(game::keys::Coins), before + 150);
  EXPECT_EQ(menu->busSelectionCoinsTxt->text, std::to_string(before + 150));
}

// Declining has to come first. The store is shared by both rows and the key written by accepting
// stays, so the other order would make the decline row find it.
TEST_F(MenuTest, ThePrivacyChoiceShowsTheMenuAgainAndOnlyAcceptingIsStored) {
  struct Case {
    const char* name;
    void (*choice)(MainMenuController&);
    bool stored;
  } cases[] = {{"decline", [](MainMenuController& m) { m.declinedPrivacyBtnAction(); }, false},
               {"accept", [](MainMenuController& m) { m.acceptPrivacyBtnAction(); }, true}};
  openMenu();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The main menu is hidden beforehand, so that its return after the answer is an effect of the
    // choice.
    menu->mainMenuPanelState(false);
    c.choice(*menu);
    EXPECT_TRUE(shown(menu->loadingPnl));
    EXPECT_FALSE(shown(menu->privacyPnl));
    run(0.05);
    EXPECT_FALSE(shown(menu->loadingPnl));
    EXPECT_TRUE(shown(menu->mainMenu));
    EXPECT_EQ(store->hasKey(game::keys::Privacy), c.stored);
  }
}

}  // namespace

namespace {

// A game closed on the privacy notice asks again at its next start; either answer ends that,
// and an install whose first start came before the notice was tracked is not asked again.
TEST_F(MenuTest, ThePrivacyNoticeComesBackUntilItIsAnswered) {
  struct Case {
    const char* name;
    void (*choice)(MainMenuController&);
  } cases[] = {{"decline", [](MainMenuController& m) { m.declinedPrivacyBtnAction(); }},
               {"accept", [](MainMenuController& m) { m.acceptPrivacyBtnAction(); }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the flag and the coins lets each row play a first start again in the same store.
    // The second openMenu would bring the balance to 300 if the gift were tied to the unanswered
    // notice.
    store->setInt(game::keys::FirstTimeRun, 0);
    store->setInt(game::keys::Coins, 0);
    openMenu();
    ASSERT_TRUE(shown(menu->privacyPnl));
    openMenu();  // closed unanswered and started again
    EXPECT_TRUE(shown(menu->privacyPnl));
    EXPECT_EQ(storedInt(game::keys::Coins), 150);  // the first-start coins came once
    c.choice(*menu);
    run(0.05);
    EXPECT_FALSE(shown(menu->privacyPnl));
    openMenu();
    EXPECT_FALSE(shown(menu->privacyPnl));
    EXPECT_TRUE(shown(menu->mainMenu));
  }
  store->setInt(game::keys::FirstTimeRun, 1);
  store->setInt(game::keys::PrivacyPending, 0);
  openMenu();
  EXPECT_FALSE(shown(menu->privacyPnl));
}

}  // namespace
