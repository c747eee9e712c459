#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/core.hpp"
#include "game/level/task_controller.hpp"
#include "tests/e2e/driver_session.hpp"

namespace {

using nlohmann::json;

// The moments the game shows ads at, played through the real runtime and driver with taps as a
// finger makes them: the rectangle banner over the pause panel, gone again on resume, and a
// rewarded video from the failed task's "Watch video".
class AdMoments : public DriverSession {
 protected:
  AdMoments() : DriverSession("ad-moments") {}
  // Frames, which pass real time for the ad network whatever the time scale.
  void frames(int n) { ask({{"cmd", "frames"}, {"n", n}}); }
  std::size_t viewsNamed(std::string_view name) {
    std::size_t n = 0;
    if (auto* root = run->engine().findByPath("/AdViews"))
      for (auto* c : root->children()) n += c->name == name && c->activeInHierarchy();
    return n;
  }
};

TEST_F(AdMoments, PauseShowsTheRectangleBannerAndAFailedTaskOffersARewardedVideo) {
  // The main menu brings the ads facade; the gameplay scene keeps it.
  ASSERT_EQ(ask({{"cmd", "load"}, {"scene", "MainMenu"}})["ok"], true);
  frames(30);
  ASSERT_EQ(ask({{"cmd", "load"}, {"scene", "GamePlay"}})["ok"], true);
  frames(180);  // three seconds: the network answers the loads the facade asked for

  // The objective panel opens once the first camera flight has shown the rider's stop.
  for (int i = 0; i < 40 && !shown("/HUD/ObjectivePanel"); ++i)
    ask({{"cmd", "advance"}, {"seconds", 0.5}});
  ASSERT_EQ(ask({{"cmd", "tap"}, {"target", "/HUD/ObjectivePanel/Card/DeclineBtn"}})["ok"], true);
  for (int i = 0; i < 40 && !shown("/HUD/MainCanvasButtons"); ++i)
    ask({{"cmd", "advance"}, {"seconds", 0.5}});
  ASSERT_TRUE(shown("/HUD/MainCanvasButtons"));

  const std::size_t banners = viewsNamed("Banner");
  ASSERT_EQ(ask({{"cmd", "tap"}, {"target", "/HUD/MainCanvasButtons/PauseBtn"}})["ok"], true);
  frames(5);
  EXPECT_EQ(viewsNamed("Banner"), banners + 1) << "the rectangle banner over the pause panel";

  ASSERT_TRUE(shown("/HUD/PausePanel"));
  ASSERT_EQ(ask({{"cmd", "tap"}, {"target", "/HUD/PausePanel/Card/ResumeBtn"}})["ok"], true);
  frames(5);
  EXPECT_EQ(viewsNamed("Banner"), banners);
  EXPECT_EQ(viewsNamed("FullScreenAd"), 0u);

  ASSERT_EQ(ask({{"cmd", "call"},
                 {"target", "#TaskController"},
                 {"op", "AfterCompleteTaskFailed"}})["ok"],
            true);
  frames(5);
  const std::string watch = "/HUD/TaskFailedPanel/Card/AddTimeVideoBtn";
  ASSERT_TRUE(shown(watch)) << "the failed task's panel is up";
  ASSERT_EQ(ask({{"cmd", "tap"}, {"target", watch}})["ok"], true);
  frames(5);
  EXPECT_EQ(viewsNamed("FullScreenAd"), 1u) << "a rewarded video plays";
}

}  // namespace
