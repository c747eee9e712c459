#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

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

}  // namespace
