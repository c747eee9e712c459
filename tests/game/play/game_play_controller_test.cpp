/*
 * Exercises the gameplay controller of a level, mostly by calling its operations by name as the
 * HUD buttons do. A test stores settings and may add scene objects through `more`, both before
 * load(), because the level start reads them; it then steps frames and calls operations. Effects
 * are read back from the settings store, the game manager, the HUD objects and the engine's time
 * scale. Several checks run no frame after a call, to separate what happens at once from what the
 * next frame does.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/device/device.hpp"
#include "game/play/camera_height_distance_set.hpp"
#include "tests/game/play/game_play_fixture.hpp"

namespace {

// A route line with a fixed path, recording what the controller asks of it.
class FixedRouteLine : public game::RouteLine {
 public:
  // What wayPoints() hands to the controller; empty until a test fills it, as before the first
  // route.
  std::vector<glm::vec3> corners;
  // Each PathStatus() call in order, so a test can check the sequence as well as the last value.
  std::vector<bool> statuses;
  cb::Ref<cb::SceneObject> target;
  void PathStatus(bool status) override { statuses.push_back(status); }
  void setTarget(cb::SceneObject* t) override { target = t; }
  std::vector<glm::vec3> wayPoints() const override { return corners; }
};

// A level start tops the stored balance up to 500, so every level can pay its tolls and fuel, and
// keeps a larger one; a toll then comes off what the level started with. Driving asks for 60
// frames a second, whatever the menu asked for before.
TEST_F(GamePlayTest, ALevelStartStoresFiveHundredBelowItAndKeepsALargerBalance) {
  struct Case {
    int stored, atStart;
  };
  // 499 and 500 sit on either side of the threshold. A stored -40 becomes 500 and not 460, so the
  // top-up sets the balance instead of adding to it.
  for (Case c : {Case{0, 500}, Case{-40, 500}, Case{499, 500}, Case{500, 500}, Case{1000, 1000}}) {
    SCOPED_TRACE(c.stored);
    store->setInt("Coins", c.stored);
    // A rate other than 60, so that the 60 read below can only come from the level start.
    cb::Device::get().setTargetFrameRate(30);
    load();
    frames(2);
    EXPECT_EQ(cb::Device::get().targetFrameRate(), 60);
    EXPECT_EQ(stored("Coins"), c.atStart);
    EXPECT_EQ(game::GameManager::Instance()->coins, c.atStart);
    EXPECT_EQ(coinLabel->text, std::to_string(c.atStart));
    // The check is inclusive: a price equal to the whole balance can be paid, one coin more
    // cannot.
    EXPECT_TRUE(gm->checkCoinsAvailable(c.atStart));
    EXPECT_FALSE(gm->checkCoinsAvailable(c.atStart + 1));

    gm->coinsUpdate(-100);
    EXPECT_EQ(stored("Coins"), c.atStart - 100);
    EXPECT_EQ(coinLabel->text, std::to_string(c.atStart - 100));
    // A second level start in the same session tops up again only below 500.
    load();
    frames(1);
    // A start at 500 is down to 400 after the toll and is raised to 500 again; a start at 1000 is
    // down to 900 and stays there.
    EXPECT_EQ(stored("Coins"), std::max(500, c.atStart - 100));
  }
}

TEST_F(GamePlayTest, WaysOutLeaveTheTimeScaleFuelAndLevelAndLoadAfterOneSecond) {
  struct Case {
    const char* button;
    int storedLevel;
    const char* scene;
    int levelAfter;
    int managerLevelAfter;  // GameManager.selectedLevel, -1 before
  };
  // Level 10 is the last: from 9 the next-level button stores 10 in both places, while from 10 it
  // loads the level again and leaves the manager's value at -1. Restart and home change neither
  // level.
  const std::vector<Case> cases = {
      {"NextLevelBtnClick", 9, "GamePlay", 10, 10},
      {"NextLevelBtnClick", 10, "GamePlay", 10, -1},
      {"restartGameBtnClick", 9, "GamePlay", 9, -1},
      {"gotoHomeBtnClick", 9, "MainMenu", 9, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " at level " + std::to_string(c.storedLevel));
    store->setInt("selectedLevel", c.storedLevel);
    load();
    frames(1);
    auto* state = game::GameManager::Instance();
    state->selectedLevel = -1;
    // The index selects the key the fuel is saved under, so bus 1 must write "Fuel1".
    state->currentSelectedBus = 1;
    bus->fuel = 37.5f;
    // Cleared after load(), so that only scene loads caused by the button are counted.
    loads.clear();
    engine.setTimeScale(0);  // pressed from the pause panel

    ASSERT_TRUE(cb::callOperation(*gm, c.button));
    EXPECT_EQ(engine.timeScale(), 1.0);
    EXPECT_TRUE(loadingPanel->activeSelf());
    EXPECT_FLOAT_EQ(store->getFloat("Fuel1"), 37.5f);
    EXPECT_EQ(stored("selectedLevel"), c.levelAfter);
    EXPECT_EQ(state->selectedLevel, c.managerLevelAfter);

    // A frame here is 0.05 s, so 19 frames stop just short of the one-second delay and the two
    // that follow reach 1.05 s.
    frames(19);  // 0.95 s
    EXPECT_TRUE(loads.empty());
    frames(2);
    EXPECT_EQ(loads, std::vector<std::string>{c.scene});
    // The old controller is gone; a new level brings its own.
    EXPECT_EQ(game::GamePlayController::gm.get() != nullptr, std::string(c.scene) == "GamePlay");
  }
}

TEST_F(GamePlayTest, QuittingSavesTheFuelOfTheSelectedMode) {
  load();
  game::GameManager::Instance()->currentSelectedBus = 2;
  bus->fuel = 12.25f;
  // No frame runs between setting the fuel and quitting, so the value must be saved by the quit
  // itself.
  engine.quit();
  EXPECT_FLOAT_EQ(store->getFloat("Fuel2"), 12.25f);
}

TEST_F(GamePlayTest, SoundButtonAndPauseLeaveTheAudioPauseToTheStoredSwitch) {
  // A stored 1 means sound off. It is set before load() so that the level starts muted.
  store->setInt("sounoff", 1);
  load();
  frames(1);
  EXPECT_TRUE(audioPaused());
  EXPECT_EQ(soundPicture->fillAmount, 0.0f);

  // From fill 0: sound back at once.
  ASSERT_TRUE(cb::callOperation(*gm, "gamesoudonoff"));
  // The press clears the switch, refills the picture and resumes the audio within the call,
  // without waiting for a frame.
  EXPECT_EQ(stored("sounoff"), 0);
  EXPECT_EQ(soundPicture->fillAmount, 1.0f);
  EXPECT_FALSE(audioPaused());

  // Pausing pauses the audio only until the next frame's rule with "sounoff" 0.
  cb::SceneObject* engineSound = bus->soundObject();
  ASSERT_NE(engineSound, nullptr);
  // Pausing switches off the object registered here and resuming switches it on again, so it has
  // to be set before the button is pressed.
  game::GameManager::Instance()->mainPlayerSound = engineSound;
  ASSERT_TRUE(cb::callOperation(*gm, "pauseBtnClick"));
  EXPECT_FALSE(engineSound->activeSelf());
  EXPECT_EQ(engine.timeScale(), 0.0);
  EXPECT_TRUE(pausePanel->activeSelf());
  EXPECT_TRUE(audioPaused());
  // Frames still run at time scale 0. This one applies the stored switch and lets the audio play
  // again, although the game itself stays held.
  frames(1);
  EXPECT_FALSE(audioPaused());
  EXPECT_EQ(engine.timeScale(), 0.0);

  ASSERT_TRUE(cb::callOperation(*gm, "resumeBtnClick"));
  EXPECT_TRUE(engineSound->activeSelf());
  EXPECT_EQ(engine.timeScale(), 1.0);
  EXPECT_FALSE(pausePanel->activeSelf());

  // From fill 1: the switch is stored and the picture follows a frame later.
  ASSERT_TRUE(cb::callOperation(*gm, "gamesoudonoff"));
  EXPECT_EQ(stored("sounoff"), 1);
  EXPECT_TRUE(audioPaused());
  // The audio already obeys the new switch here, but the picture is only redrawn from it on the
  // next frame.
  EXPECT_EQ(soundPicture->fillAmount, 1.0f);
  frames(1);
  EXPECT_EQ(soundPicture->fillAmount, 0.0f);
}

TEST_F(GamePlayTest, RespawnGoesToTheFirstPointTheQueryListsRaised) {
  FixedRouteLine* route = nullptr;
  more = [&](cb::Scene& s) {
    route = s.create("Route").add<FixedRouteLine>();
    // Builds a respawn candidate: a tagged object with a trigger box, which gives an overlap query
    // something to find without blocking the bus.
    auto point = [&](const char* name, glm::vec3 at, const char* tag) {
      cb::SceneObject& o = s.create(name);
      o.tag = tag;
      o.setPosition(at);
      auto* box = o.add<cb::BoxCollider>();
      box->isTrigger = true;
      return &o;
    };
    // In the order added: outside the box, untagged, then the far point before the near one.
    point("Outside", {80, 0, 0}, "RespawnPoints");
    point("Untagged", {2, 0, 2}, "Untagged");
    point("Far", {30, 0, 30}, "RespawnPoints");
    point("Near", {0, 0, 6}, "RespawnPoints");
  };
  load();
  frames(10);

  // A frozen bus must not be moved by the respawn button, so its position is compared exactly
  // before and after.
  bus->setFrozen(true);
  const glm::vec3 before = bus->object().position();
  ASSERT_TRUE(cb::callOperation(*gm, "respawnBtnAction"));
  EXPECT_EQ(bus->object().position(), before);

  bus->setFrozen(false);
  // From (30, 30) to (60, 30) the direction is purely along x, so the bus must face x = 1. The
  // corner's height of 1.2 equals the height the bus is placed at, which keeps that direction
  // level.
  route->corners = {{0, 0, 0}, {60, 1.2f, 30}};  // the second corner lies east of the far point
  ASSERT_TRUE(cb::callOperation(*gm, "respawnBtnAction"));
  EXPECT_NEAR(bus->object().forward().x, 1, 1e-4);
  const glm::vec3 at = bus->object().position();
  // The result is the far point (30, 30) and not the near one at (0, 6): the first tagged point in
  // the query's order wins, not the closest.
  EXPECT_FLOAT_EQ(at.x, 30);
  // The point itself lies at height 0, so the bus is set down 1.2 above it.
  EXPECT_FLOAT_EQ(at.y, 1.2f);
  EXPECT_FLOAT_EQ(at.z, 30);
  frames(5);  // the body arrived there too and stays
  EXPECT_NEAR(bus->object().position().x, 30, 0.1);
  EXPECT_NEAR(bus->object().position().z, 30, 0.1);
}

TEST_F(GamePlayTest, RouteGuidanceAimsAndShowsTheLineFoundInTheScene) {
  FixedRouteLine* route = nullptr;
  cb::SceneObject* stop = nullptr;
  more = [&](cb::Scene& s) {
    route = s.create("Route").add<FixedRouteLine>();
    stop = &s.create("Stop");
  };
  load();
  gm->setTargetOfMapPathMaker(stop);
  EXPECT_EQ(route->target.get(), stop);
  ASSERT_TRUE(cb::callOperation(*gm, "PathMakerStatus", false));
  // The true comes from setting the target, which also shows the line; the false comes from the
  // explicit call after it.
  EXPECT_EQ(route->statuses, (std::vector<bool>{true, false}));
}

TEST_F(GamePlayTest, WithoutARouteLineGuidanceAndRespawnStillWork) {
  load();
  // There is no route line in this scene, so these calls have nothing to pass on. Getting past
  // them without a crash is the whole check.
  gm->setTargetOfMapPathMaker(&bus->object());
  gm->PathMakerStatus(true);
  gm->respawnBtnAction();  // no respawn point either
  SUCCEED();
}

TEST_F(GamePlayTest, FadeInShowsTheScreenAndFadeOutLeavesItShown) {
  load();
  // Reads the animator again on every call, because the state changes as frames run.
  auto state = [&] { return std::string(fadeAnim->currentStateInfo().name); };
  ASSERT_TRUE(cb::callOperation(*gm, "fadeIn"));
  EXPECT_TRUE(fade->activeSelf());
  frames(20);
  EXPECT_EQ(state(), "shown");
  ASSERT_TRUE(cb::callOperation(*gm, "fadeOut"));
  frames(20);
  EXPECT_EQ(state(), "hidden");
  // Fading out only plays the animation to its hidden state; the object itself stays active and is
  // not switched off.
  EXPECT_TRUE(fade->activeSelf());
}

TEST_F(GamePlayTest, HudButtonsFindTheirHandlersByName) {
  load();
  using K = cb::OpArgKind;
  // Buttons reach these handlers by string, so the spelling has to match exactly, odd forms such
  // as "gamesoudonoff" included. Renaming a method or changing its argument type breaks the lookup
  // or the kind listed here.
  const std::vector<std::pair<const char*, K>> handlers = {{"pauseBtnClick", K::None},
                                                           {"resumeBtnClick", K::None},
                                                           {"restartGameBtnClick", K::None},
                                                           {"NextLevelBtnClick", K::None},
                                                           {"gotoHomeBtnClick", K::None},
                                                           {"gamesoudonoff", K::None},
                                                           {"openBigMap", K::None},
                                                           {"closeBigMap", K::None},
                                                           {"respawnBtnAction", K::None},
                                                           {"ControllsChangeButtonAction", K::Int},
                                                           {"timeScaleChangeForTesting", K::None},
                                                           {"coinsUpdate", K::Int},
                                                           {"showMessage", K::String},
                                                           {"PathMakerStatus", K::Bool},
                                                           {"fadeIn", K::None},
                                                           {"fadeOut", K::None},
                                                           {"playerHitWithTrafficCar", K::None},
                                                           {"playerTrafficLightChallan", K::None},
                                                           {"afterWatchVideoFillFuel", K::None},
                                                           {"checkFuelAndPlayAnimatoin", K::None},
                                                           {"fuelFillStationBtnAciton", K::None},
                                                           {"openFuelPanel", K::None},
                                                           {"closeFuelPanel", K::None},
                                                           {"fillSomeFuelInTank", K::None},
                                                           {"fillSomeFuelWatchVideo", K::None},
                                                           {"WatchVideoreward", K::None}};
  const auto& ops = cb::BehaviourType::of<game::GamePlayController>().operations(*gm);
  for (auto [name, kind] : handlers) {
    // Stops the test on a missing name, since the next line dereferences the result of the same
    // lookup.
    ASSERT_NE(ops.find(name), nullptr) << name;
    EXPECT_EQ(ops.find(name)->kind, kind) << name;
  }
}

TEST_F(GamePlayTest, TestingSwitchOnlyTogglesNormalAndFastTime) {
  load();
  // Normal time goes to 8, and both 8 and 2 go back to 1. The values 0 and 0.001 stay as they are,
  // so the switch cannot release a pause or the near standstill of the big map.
  const std::vector<std::pair<double, double>> cases = {
      {1, 8}, {8, 1}, {2, 1}, {0, 0}, {0.001, 0.001}};
  for (auto [from, to] : cases) {
    engine.setTimeScale(from);
    ASSERT_TRUE(cb::callOperation(*gm, "timeScaleChangeForTesting"));
    EXPECT_EQ(engine.timeScale(), to) << "from " << from;
  }
}

TEST_F(GamePlayTest, FinesCountTenEachAndNeverTouchTheCoins) {
  // Above 500, so the level start leaves the balance alone and any change seen later would come
  // from a fine.
  store->setInt("Coins", 1000);
  load();
  struct Case {
    const char* op;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"playerHitWithTrafficCar", "Hit With Traffic Car Fine:  -10"},
      {"playerTrafficLightChallan", "Break Traffic signal Fine:  -10"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    // The counters are compared with their values before the call, since the second case runs in
    // the same level as the first.
    const int fine = gm->totalFine, challan = gm->totalFineChallan;
    const int levelFine = gm->levelFine, levelChallan = gm->levelFineChallan;
    ASSERT_TRUE(cb::callOperation(*gm, c.op));
    EXPECT_EQ(popupText->text, c.text);
    EXPECT_TRUE(popup->activeSelf());
    // Selects which pair of counters must rise by 10; the other pair is checked to stay unchanged.
    const bool collision = std::string(c.op) == "playerHitWithTrafficCar";
    EXPECT_EQ(gm->totalFine, fine + (collision ? 10 : 0));
    EXPECT_EQ(gm->totalFineChallan, challan + (collision ? 0 : 10));
    // The level's own count of each kind goes up with the task's.
    EXPECT_EQ(gm->levelFine, levelFine + (collision ? 10 : 0));
    EXPECT_EQ(gm->levelFineChallan, levelChallan + (collision ? 0 : 10));
    // Gives a charge or label update made on a later frame the chance to show up before the
    // balance is checked.
    frames(2);
    EXPECT_EQ(stored("Coins"), 1000);
    EXPECT_EQ(coinLabel->text, "1000");
  }
}

TEST_F(GamePlayTest, ControlButtonsMapToTheMobileInputScheme) {
  using S = cb::MobileInputScheme;
  load();
  EXPECT_EQ(controls->mobileInputScheme, S::TouchButtons);  // whatever the scene set
  struct Case {
    int type;
    S from, to;
  };
  // Types 0, 1 and 2 select wheel, tilt and buttons, while 3 and -1 are out of range and leave the
  // scheme alone. The first three rows start from a different scheme, so they pass only if the
  // call really switches; the last row selects the scheme already in use.
  const std::vector<Case> cases = {{0, S::TouchButtons, S::SteeringWheel},
                                   {1, S::TouchButtons, S::Tilt},
                                   {2, S::Tilt, S::TouchButtons},
                                   {3, S::Tilt, S::Tilt},
                                   {-1, S::SteeringWheel, S::SteeringWheel},
                                   {2, S::TouchButtons, S::TouchButtons}};
  for (const Case& c : cases) {
    controls->mobileInputScheme = c.from;
    ASSERT_TRUE(cb::callOperation(*gm, "ControllsChangeButtonAction", c.type));
    EXPECT_EQ(controls->mobileInputScheme, c.to) << "type " << c.type;
  }
}

TEST_F(GamePlayTest, BigMapSlowsTimeAndHidesThePopupAtOnce) {
  load();
  // Puts a popup on screen first, so that its disappearance can be seen.
  gm->showMessage("Paid Toll Tax is:  -100");
  ASSERT_TRUE(popup->activeSelf());

  ASSERT_TRUE(cb::callOperation(*gm, "openBigMap"));
  EXPECT_EQ(engine.timeScale(), 0.001);
  // No frame has run since the map opened, so the call itself must hide the popup instead of
  // leaving it to a timer in slowed time.
  EXPECT_FALSE(popup->activeSelf());
  EXPECT_TRUE(bigMap->activeSelf());
  EXPECT_FALSE(hudButtons->activeSelf());

  ASSERT_TRUE(cb::callOperation(*gm, "closeBigMap"));
  EXPECT_EQ(engine.timeScale(), 1.0);
  EXPECT_FALSE(bigMap->activeSelf());
  EXPECT_TRUE(hudButtons->activeSelf());
}

TEST_F(GamePlayTest, TheLastCameraFramingCreatedWins) {
  more = [](cb::Scene& s) {
    auto* first = s.create("BusA").add<game::CameraHeightDistanceSet>();
    first->Height = 3;
    first->Distance = 10;
  };
  load();
  // No frame has run either: the framing reaches the camera while the scene is being loaded.
  EXPECT_FLOAT_EQ(camera->height, 3);
  EXPECT_FLOAT_EQ(camera->distance, 10);
  {
    // Height and Distance are assigned after add() has returned, so the component can only apply
    // them later. Closing this scope is what lets it do so, which is why the checks stand outside
    // the braces.
    cb::Engine::ConstructionScope scope(engine);
    auto* second = engine.createObject("BusB").add<game::CameraHeightDistanceSet>();
    second->Height = 6;
    second->Distance = 18;
  }
  EXPECT_FLOAT_EQ(camera->height, 6);
  EXPECT_FLOAT_EQ(camera->distance, 18);
}

}  // namespace
