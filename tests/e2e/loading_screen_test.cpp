#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/ui/rect_transform.hpp"
#include "tests/e2e/driver_session.hpp"

namespace {

using nlohmann::json;

// The loading screen while "GamePlay" is built: its bar fills stage by stage, frame by frame, and
// the screen is gone once the level is there.
class LoadingScreen : public DriverSession {
 protected:
  LoadingScreen() : DriverSession("loading-screen") {}
};

TEST_F(LoadingScreen, TheBarFillsWhileGamePlayLoadsFromTheMenuAndTheTripScreens) {
  struct Case {
    const char* from;
    const char* controller;  // the screen's behaviour and the level button's operation
    const char* op;
  };
  const Case cases[] = {{"MainMenu", "#MainMenuController", "levelsBtnAction"},
                        {"levelselection", "#levelmanager", "levelsselectbtn"}};
  const std::string bar = "/LoadingCanvas/LoadingPnl/LoadingBarTrack/LoadingBar";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    ASSERT_EQ(ask({{"cmd", "load"}, {"scene", c.from}})["ok"], true);
    advance(0.5);
    ASSERT_EQ(ask({{"cmd", "call"}, {"target", c.controller}, {"op", c.op}, {"arg", 0}})["ok"],
              true);
    std::vector<double> fills;  // in the frames between the old scene and the new one
    int frames = 0;
    for (; frames < 600; ++frames) {
      ask({{"cmd", "frames"}, {"n", 1}});
      json state = ask({{"cmd", "state"}});
      if (state["scene"] == "GamePlay") break;
      if (state["scene"] != "") continue;  // the screen still waits for its load to begin
      EXPECT_EQ(state["pendingLoad"], "GamePlay");
      json fill =
          ask({{"cmd", "get"}, {"target", bar}, {"component", "Image"}, {"field", "fillAmount"}});
      ASSERT_EQ(fill["ok"], true) << fill.dump();
      fills.push_back(fill["value"]);
      EXPECT_TRUE(shown(bar)) << "the loading screen stays up through the load";
    }
    ASSERT_LT(frames, 600) << "GamePlay never came";
    std::set<double> between;  // the part-filled bars drawn
    for (std::size_t i = 0; i < fills.size(); ++i) {
      EXPECT_GE(fills[i], 0) << i;
      EXPECT_LT(fills[i], 1) << i;
      if (i > 0) {
        EXPECT_GE(fills[i], fills[i - 1]) << "never backwards, " << i;
      }
      if (fills[i] > 0 && fills[i] < 1) between.insert(fills[i]);
    }
    EXPECT_GE(between.size(), 3u) << "the bar rises through the stages";
    // The level's first frame has no loading screen over it, and the level is whole.
    EXPECT_FALSE(shown(bar));
    EXPECT_EQ(ask({{"cmd", "find"}, {"target", "/Bus"}})["exists"], true);
    EXPECT_EQ(ask({{"cmd", "state"}})["pendingLoad"], nullptr);
  }
}

// The HUD's ways out of the level: after the second's wait (none for the task-complete panel's
// Continue) the next scene is built in stages behind the HUD's own loading layer, whose bar runs
// through the wait and then follows the load through every stage (the navigation meshes' too),
// frame by frame. What the player owns goes along; a second way out asked for on the way is
// refused.
TEST_F(LoadingScreen, TheHudsBarFillsThroughTheLoadOfRestartNextLevelHomeAndContinue) {
  struct Case {
    const char* target;
    const char* op;
    const char* then;  // asked for during the wait (none: no wait): nothing of it happens
    const char* scene;
    int levelStep;
  };
  const char* hud = "#GamePlayController";
  const Case cases[] = {
      {hud, "restartGameBtnClick", "NextLevelBtnClick", "GamePlay", 0},
      {hud, "NextLevelBtnClick", "NextLevelBtnClick", "GamePlay", 1},
      {hud, "gotoHomeBtnClick", "restartGameBtnClick", "MainMenu", 0},
      // The task-complete panel's Continue plays the level again at once.
      {"#TaskController", "TaskCompletePanelClose", nullptr, "GamePlay", 0}};
  const std::string panel = "/HUDLoading/LoadingPanel";
  auto fill = [this, &panel]() -> double {
    cb::SceneObject* o = run->engine().findByPath(panel + "/Bar/Fill");
    return o ? o->get<cb::ui::RectTransform>()->anchorMax.x : -1;
  };
  auto storeInt = [this](const std::string& key, int value) {
    ask({{"cmd", "store.set"}, {"key", key}, {"type", "int"}, {"value", value}});
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    storeInt("firstTimeRun", 1);  // a player past the first start's gifts
    storeInt("Coins", 1234);
    storeInt("selectedBus", 1);
    storeInt("selectedLevel", 3);
    storeInt("Bus12", 1);  // a colour bought for the second bus
    ASSERT_EQ(ask({{"cmd", "load"}, {"scene", "GamePlay"}})["ok"], true);
    ask({{"cmd", "set"}, {"target", "@GameManager"}, {"field", "currentSelectedBus"}, {"value", 1}});
    advance(0.5);
    const json coins = get("@GameManager", "coins");
    ASSERT_EQ(ask({{"cmd", "call"}, {"target", c.target}, {"op", c.op}})["ok"], true);
    EXPECT_TRUE(shown(panel));

    std::vector<double> waitFills, loadFills;
    std::vector<std::string> next;  // the step the load was at in each frame drawn
    std::size_t stageCount = 0;
    bool askedAgain = false;
    int frames = 0;
    for (; frames < 600; ++frames) {
      ask({{"cmd", "frames"}, {"n", 1}});
      const json state = ask({{"cmd", "state"}});
      if (state["scene"] == "GamePlay" && !run->engine().sceneLoadStatus() &&
          loadFills.empty()) {
        waitFills.push_back(fill());
        if (c.then && !askedAgain && waitFills.size() == 10) {
          askedAgain = true;
          ask({{"cmd", "call"}, {"target", hud}, {"op", c.then}});
        }
        continue;
      }
      const auto load = run->engine().sceneLoadStatus();
      if (!load) break;
      EXPECT_EQ(load->scene, c.scene);
      next.push_back(load->nextStage);
      stageCount = load->stageCount;
      EXPECT_TRUE(shown(panel)) << "the loading layer stays up through the load";
      loadFills.push_back(fill());
    }
    ASSERT_LT(frames, 600) << c.scene << " never came";
    EXPECT_EQ(askedAgain, c.then != nullptr);
    EXPECT_EQ(ask({{"cmd", "state"}})["scene"], c.scene);

    // The wait: by the clock, part of the way; then the load: on from there, to just short of
    // full, in as many frames as it has steps.
    if (c.then) {
      ASSERT_GE(waitFills.size(), 30u);
      EXPECT_GT(waitFills.back(), waitFills.front());
      EXPECT_LT(waitFills.back(), 0.5);
    } else {
      EXPECT_TRUE(waitFills.empty());
    }
    ASSERT_FALSE(loadFills.empty());
    std::vector<double> fills = waitFills;
    fills.insert(fills.end(), loadFills.begin(), loadFills.end());
    for (std::size_t i = 1; i < fills.size(); ++i) EXPECT_GE(fills[i], fills[i - 1]) << i;
    EXPECT_GT(loadFills.back(), waitFills.empty() ? 0.5 : waitFills.back());
    EXPECT_LT(loadFills.back(), 1);
    std::set<double> between(loadFills.begin(), loadFills.end());
    EXPECT_EQ(next.back(), "Wake");
    if (std::string(c.scene) == "GamePlay") {
      EXPECT_GE(between.size(), 6u) << "the bar moves on through the level's stages";
      // Its own six and the two navigation meshes', the last in a frame of its own.
      EXPECT_EQ(stageCount, 8u);
      EXPECT_NE(std::find(next.begin(), next.end(), "Navigation: walkable"), next.end());
    }

    // Nothing the player owns is lost, and the level moved on once at most.
    EXPECT_EQ(stored("Coins"), 1234);
    EXPECT_EQ(get("@GameManager", "coins"), coins);
    EXPECT_EQ(stored("selectedLevel"), 3 + c.levelStep);
    EXPECT_EQ(stored("Bus12"), 1);
    EXPECT_EQ(stored("selectedBus"), 1);
    EXPECT_EQ(get("@GameManager", "currentSelectedBus"), 1);
    EXPECT_EQ(ask({{"cmd", "state"}})["pendingLoad"], nullptr);
    EXPECT_FALSE(shown(panel)) << "the new scene's first frame is drawn without it";
  }
}

}  // namespace
