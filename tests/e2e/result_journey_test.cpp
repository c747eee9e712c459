#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/driver_session.hpp"

namespace {

using nlohmann::json;

// What follows a level's result, played by taps as a finger makes them: every button of the
// complete, failed and pause panels leads where its label says. The results are reached by
// setting state through the driver, not by driving a level to its end.
class ResultJourney : public DriverSession {
 protected:
  ResultJourney() : DriverSession("result-journey") {}

  void set(const std::string& target, const std::string& field, const json& value) {
    ASSERT_EQ(ask({{"cmd", "set"}, {"target", target}, {"field", field}, {"value", value}})["ok"],
              true)
        << field;
  }
  void call(const std::string& target, const std::string& op) {
    ASSERT_EQ(ask({{"cmd", "call"}, {"target", target}, {"op", op}})["ok"], true) << op;
  }
  std::string scene() { return ask({{"cmd", "state"}})["scene"]; }
  // A panel's path, as the task or gameplay controller holds it.
  std::string panel(const std::string& owner, const std::string& field) {
    return get(owner, field)["path"];
  }

  // A level of the first mode at `level`, its task taken on; the ad facade comes from the menu.
  void playLevel(int level) {
    ASSERT_EQ(ask({{"cmd", "load"}, {"scene", "MainMenu"}})["ok"], true);
    advance(3);  // the ad network answers the facade's loads meanwhile
    ask({{"cmd", "store.set"}, {"key", "selectedLevel"}, {"type", "int"}, {"value", level}});
    ask({{"cmd", "store.set"}, {"key", "selectedLevel0"}, {"type", "int"}, {"value", level}});
    set("@GameManager", "currentSelectedBus", 0);
    set("@GameManager", "selectedLevel", level);
    ASSERT_EQ(ask({{"cmd", "load"}, {"scene", "GamePlay"}})["ok"], true);
    advance(0.5);
    accept();
  }
  // The task taken on, the camera flight over and the HUD back.
  void accept() {
    closeInterstitial();
    call("#TaskController", "objectiveSelectBtnAction");
    for (int i = 0; i < 60 && !shown("/HUD/MainCanvasButtons"); ++i) advance(0.5);
    ASSERT_TRUE(shown("/HUD/MainCanvasButtons"));
    mark();
  }
  // A tag the level's fresh objects will not carry: still seen, the level was not loaded again.
  std::string controller() { return ask({{"cmd", "find"}, {"target", "#TaskController"}})["path"]; }
  void mark() { set(controller(), "tag", "JourneyMark"); }
  bool reloaded() { return scene() == "GamePlay" && get(controller(), "tag") != "JourneyMark"; }

  // The task served to its end, as the last drop leaves it: stops cleared, then the complete panel.
  void complete() {
    call("#TaskController", "resetTaskValues");
    call("#TaskController", "AfterCompleteTask");
    advance(0.5);
    ASSERT_TRUE(shown(panel("#TaskController", "taskCompletePnl")));
  }
  void fail() {
    call("#TaskController", "AfterCompleteTaskFailed");
    advance(0.5);
    ASSERT_TRUE(shown(panel("#TaskController", "taskfailPnl")));
  }
  // Leaving a level asks for an interstitial: the player closes it when it lets them.
  void closeInterstitial() {
    for (int i = 0; i < 20 && shown("/AdViews/FullScreenAd"); ++i)
      if (tap("/AdViews/FullScreenAd/Panel/Close")["ok"] != true) advance(0.5);
    advance(0.2);
    ASSERT_FALSE(shown("/AdViews/FullScreenAd"));
  }
  // The rewarded video the tapped button asked for, watched to its end and closed.
  void watchVideo() {
    advance(6);
    ASSERT_EQ(tap("/AdViews/FullScreenAd/Panel/Close")["ok"], true);
    advance(0.5);
  }
};

TEST_F(ResultJourney, TheCompletePanelReplaysLeadsOnOrDoublesTheReward) {
  playLevel(2);
  complete();
  const std::string card = panel("#TaskController", "taskCompletePnl") + "/Card/";
  EXPECT_EQ(get(card + "NextLevelBtn/Text", "text"), "Next level");

  // Continue plays the same level again.
  const int coins = stored("Coins");
  ASSERT_EQ(tap(card + "CloseBtn")["ok"], true);
  advance(1.5);
  EXPECT_TRUE(reloaded());
  EXPECT_EQ(stored("selectedLevel"), 2);
  EXPECT_EQ(get("@GameManager", "selectedLevel"), 2);
  EXPECT_GE(stored("Coins"), coins) << "replaying keeps what was paid";

  // 2x coins pays the panel's reward once more, then plays the level again as Continue does.
  accept();
  complete();
  const int paid = get("#TaskController", "completionRewardPaid");
  ASSERT_GT(paid, 0) << "a task served to its end pays";
  const int afterFirst = stored("Coins");
  ASSERT_EQ(tap(card + "DoubleCoinsBtn")["ok"], true);
  watchVideo();
  advance(1.5);
  EXPECT_EQ(stored("Coins"), afterFirst + paid);
  EXPECT_TRUE(reloaded());
  EXPECT_FALSE(shown(panel("#TaskController", "taskCompletePnl")));

  // Next level loads the level after it, in both the shared and the mode's choice.
  accept();
  complete();
  ASSERT_EQ(tap(card + "NextLevelBtn")["ok"], true);
  advance(1.5);
  EXPECT_TRUE(reloaded());
  EXPECT_EQ(stored("selectedLevel"), 3);
  EXPECT_EQ(stored("selectedLevel0"), 3);
  EXPECT_EQ(get("@GameManager", "selectedLevel"), 3);
  EXPECT_EQ(get(panel("#TaskController", "objectivePnl") + "/Card/Band/LevelNumber", "text"), "4");
}

TEST_F(ResultJourney, TheFailedPanelsVideoBuysAMinuteAndPlayGoesOn) {
  playLevel(0);
  auto banners = [&] {
    int n = 0;
    if (auto* root = run->engine().findByPath("/AdViews"))
      for (auto* c : root->children()) n += c->name == "Banner" && c->activeInHierarchy();
    return n;
  };
  const int inPlay = banners();
  fail();
  EXPECT_EQ(banners(), inPlay + 1) << "the rectangle banner beside the result";
  const std::string card = panel("#TaskController", "taskfailPnl") + "/Card/";
  // The objective line stays out of sight above the card while the panel is up.
  auto lineAlpha = [&] {
    return ask({{"cmd", "get"}, {"target", "/HUD/ObjectiveFullPanel"}, {"component", "CanvasGroup"},
                {"field", "alpha"}})["value"];
  };
  EXPECT_EQ(lineAlpha(), 0.0);
  ASSERT_EQ(tap(card + "AddTimeVideoBtn")["ok"], true);
  watchVideo();
  EXPECT_FALSE(shown(panel("#TaskController", "taskfailPnl")));
  EXPECT_EQ(lineAlpha(), 1.0);
  EXPECT_EQ(banners(), inPlay) << "the result's rectangle banner goes, clear of the pedals";
  EXPECT_EQ(ask({{"cmd", "state"}})["timeScale"], 1.0);
  EXPECT_EQ(get("#TaskController", "afterAssignTaskTimer"), true);
  const double left = get("#TaskController", "taskTimerValue");
  EXPECT_GT(left, 55);
  EXPECT_LE(left, 60);
  EXPECT_FALSE(reloaded()) << "the same run goes on";
}

TEST_F(ResultJourney, ThePausePanelRestartsLeadsOnAndGoesHome) {
  playLevel(1);
  const std::string pause = panel("#GamePlayController", "pausePnl");
  // A button of the HUD by its name, within `under`.
  auto buttonIn = [&](const std::string& under, const std::string& name) {
    json buttons = ask({{"cmd", "objects"}, {"type", "Button"}});
    for (auto& o : buttons["objects"]) {
      const std::string path = o["path"];
      if (path.starts_with(under + "/") && path.ends_with("/" + name)) return path;
    }
    return std::string();
  };
  auto button = [&](const std::string& name) { return buttonIn(pause, name); };
  auto pauseByTap = [&] {
    json tapped = tap(buttonIn("/HUD", "PauseBtn"));
    ASSERT_EQ(tapped["ok"], true) << tapped.dump();
    advance(0.5);
    ASSERT_TRUE(shown(pause));
  };

  pauseByTap();
  ASSERT_EQ(tap(button("ResumeBtn"))["ok"], true);
  advance(0.5);
  EXPECT_FALSE(shown(pause));
  EXPECT_EQ(ask({{"cmd", "state"}})["timeScale"], 1.0);
  EXPECT_FALSE(reloaded());

  // Restart plays the same level again, Next level the one after it.
  for (auto [name, level] : {std::pair{"RestartBtn", 1}, {"NextLevelBtn", 2}}) {
    SCOPED_TRACE(name);
    pauseByTap();
    ASSERT_EQ(tap(button(name))["ok"], true);
    advance(1.5);
    EXPECT_TRUE(reloaded());
    EXPECT_EQ(stored("selectedLevel"), level);
    accept();
  }

  pauseByTap();
  ASSERT_EQ(tap(button("HomeBtn"))["ok"], true);
  advance(1.5);
  EXPECT_EQ(scene(), "MainMenu");
}

}  // namespace

namespace {

// A bus that will not go says why: the engine switched off (its button pulses), an empty tank.
TEST_F(ResultJourney, ABusThatWillNotGoSaysWhy) {
  playLevel(0);
  auto popup = [&] {
    const std::string label = get("#MessageSystem", "messageText")["path"];
    return ask({{"cmd", "get"},
                {"target", label},
                {"component", "Text"},
                {"field", "text"}})["value"]
        .get<std::string>();
  };
  const std::string engineButton = get("#VehicleControls", "engineButton")["path"];
  ASSERT_EQ(tap(engineButton)["ok"], true);
  advance(0.2);
  ASSERT_EQ(get("#VehicleControls", "engineOn"), false);
  ask({{"cmd", "key"}, {"name", "Up"}, {"action", "down"}});
  advance(0.3);
  EXPECT_EQ(popup(), "Engine off: tap the power button to start it");
  EXPECT_GT(ask({{"cmd", "get"}, {"target", engineButton}, {"field", "localScale"}})["value"][0]
                .get<double>(),
            1.0)
      << "the engine button pulses";
  ask({{"cmd", "key"}, {"name", "Up"}, {"action", "up"}});

  ASSERT_EQ(tap(engineButton)["ok"], true);
  advance(2);
  set("#VehicleController", "fuel", 0.0);
  advance(0.3);
  EXPECT_EQ(popup(), "Out of fuel: tap the fuel button to buy more");
}

}  // namespace
