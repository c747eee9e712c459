/*
 * Plays through the menu, the level selection and a level by driver requests, and compares the
 * screen rectangles of the banners with those of the controls the player needs. Requests change
 * the game, while the checks read the engine's objects directly through the session's run. The
 * level tests go through startLevel() first, which leaves the bus ready to drive with the main
 * buttons up; expectClear() then judges whichever screen is showing.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/ui.hpp"
#include "tests/e2e/driver_session.hpp"

namespace {

using nlohmann::json;
namespace ui = cb::ui;

// Where the ads sit on the screens they show on, laid out headless: no banner over the big map's
// bus marker, the pedals, or any button on screen (a panel's included), while the moments that
// show each banner still show it; and a full-screen ad takes the keys that would drive the bus.
class AdLayout : public DriverSession {
 protected:
  AdLayout() : DriverSession("ad-layout") {}
  void frames(int n) { ask({{"cmd", "frames"}, {"n", n}}); }
  void advance(double s) { ask({{"cmd", "advance"}, {"seconds", s}}); }
  bool tap(const std::string& target) {
    return ask({{"cmd", "tap"}, {"target", target}})["ok"] == true;
  }

  // The object must have a RectTransform, as the result is used without a check.
  static ui::Rect rectOf(const cb::SceneObject& o) {
    return o.get<ui::RectTransform>()->screenRect();
  }
  // The comparisons are strict, so rectangles that only share an edge do not overlap: one ending
  // at x = 50 is clear of one starting at x = 50.
  static bool overlap(const ui::Rect& a, const ui::Rect& b) {
    return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
  }
  // Looks only at direct children of /AdViews and skips inactive ones. Without that root the list
  // is empty, so the tests check the count before relying on expectClear().
  std::vector<cb::SceneObject*> banners() {
    std::vector<cb::SceneObject*> out;
    if (auto* root = run->engine().findByPath("/AdViews"))
      for (auto* c : root->children())
        if (c->name == "Banner" && c->activeInHierarchy()) out.push_back(c);
    return out;
  }
  // No banner over the elements named (when shown) nor over any button shown under `root`.
  void expectClear(const std::string& screen, const std::string& root,
                   const std::vector<std::string>& elements) {
    ask({{"cmd", "state"}});  // a layout pass
    std::vector<std::pair<std::string, ui::Rect>> free;
    for (const auto& path : elements) {
      cb::SceneObject* o = run->engine().findByPath(path);
      // A path that no longer exists fails the test, whereas an element that exists but is hidden
      // is skipped.
      ASSERT_NE(o, nullptr) << path;
      if (o->activeInHierarchy()) free.emplace_back(path, rectOf(*o));
    }
    cb::SceneObject* r = run->engine().findByPath(root);
    ASSERT_NE(r, nullptr) << root;
    for (auto* s : r->getAllInChildren<ui::Selectable>())
      if (s->enabled()) free.emplace_back(s->object().name, rectOf(s->object()));
    // With nothing collected the loop below would pass without comparing anything. A failed ASSERT
    // in this helper ends only the helper, and the calling test goes on.
    ASSERT_FALSE(free.empty()) << screen;
    for (auto* b : banners())
      for (const auto& [name, rect] : free)
        EXPECT_FALSE(overlap(rectOf(*b), rect)) << screen << ": a banner covers " << name;
  }
  // The menu is loaded first because it brings the ads that the gameplay scene keeps.
  void startLevel() {
    ASSERT_EQ(ask({{"cmd", "load"}, {"scene", "MainMenu"}})["ok"], true);
    frames(30);
    ASSERT_EQ(ask({{"cmd", "load"}, {"scene", "GamePlay"}})["ok"], true);
    frames(180);  // the network answers the facade's loads
    // The objective panel opens once the first camera flight has shown the rider's stop.
    for (int i = 0; i < 40 && !shown("/HUD/ObjectivePanel"); ++i) advance(0.5);
    ASSERT_TRUE(tap("/HUD/ObjectivePanel/Card/DeclineBtn"));
    // Waits in half-second steps for at most 20 s of game time, and stops as soon as the buttons
    // appear.
    for (int i = 0; i < 40 && !shown("/HUD/MainCanvasButtons"); ++i) advance(0.5);
    ASSERT_TRUE(shown("/HUD/MainCanvasButtons"));
  }
};

// These areas are checked by path, in addition to the buttons expectClear() finds by itself.
const std::string kPedals = "/HUD/PlayerControls/PedalArea";
const std::string kSteering = "/HUD/PlayerControls/SteeringArea";
const std::string kMarker = "/HUD/BigMap/Marker";

TEST_F(AdLayout, BannersLeaveTheMarkerThePedalsAndEveryPanelsButtonsFree) {
  ASSERT_EQ(ask({{"cmd", "load"}, {"scene", "MainMenu"}})["ok"], true);
  advance(2);
  ASSERT_EQ(banners().size(), 1u) << "the top banner in the menu";
  expectClear("menu", "/MainMenu", {});

  startLevel();
  ASSERT_EQ(banners().size(), 1u);
  expectClear("driving", "/HUD", {kPedals, kSteering});

  ASSERT_TRUE(tap("/HUD/MainCanvasButtons/PauseBtn"));
  frames(5);
  // Two banners: the one already shown while driving and the rectangle. Resuming must bring the
  // count back to one.
  EXPECT_EQ(banners().size(), 2u) << "the rectangle banner over the pause panel";
  expectClear("pause panel", "/HUD", {kPedals, kSteering, "/HUD/PausePanel/Card"});
  ASSERT_TRUE(tap("/HUD/PausePanel/Card/ResumeBtn"));
  frames(5);
  EXPECT_EQ(banners().size(), 1u);

  ASSERT_TRUE(tap("/HUD/MainCanvasButtons/BigMapBtn"));
  advance(1);
  // Needed before expectClear(), which would silently skip a hidden marker.
  ASSERT_TRUE(shown(kMarker));
  expectClear("big map", "/HUD", {kMarker});
  ASSERT_TRUE(tap("/HUD/BigMap/CloseBtn"));
  advance(1);

  // Calls the operation directly, so the result panel comes up without driving the whole trip.
  ASSERT_EQ(
      ask({{"cmd", "call"}, {"target", "#TaskController"}, {"op", "AfterCompleteTask"}})["ok"],
      true);
  advance(1);
  ASSERT_TRUE(shown("/HUD/TaskCompletePanel"));
  EXPECT_EQ(banners().size(), 2u) << "the rectangle banner with the task's result";
  expectClear("task complete", "/HUD", {kPedals, kSteering, "/HUD/TaskCompletePanel/Card"});
}

TEST_F(AdLayout, TheFailedTasksPanelKeepsItsCardFree) {
  startLevel();
  ASSERT_EQ(ask({{"cmd", "call"},
                 {"target", "#TaskController"},
                 {"op", "AfterCompleteTaskFailed"}})["ok"],
            true);
  advance(1);
  ASSERT_TRUE(shown("/HUD/TaskFailedPanel"));
  EXPECT_EQ(banners().size(), 2u) << "the rectangle banner with the failed task";
  expectClear("task failed", "/HUD", {kPedals, kSteering, "/HUD/TaskFailedPanel/Card"});
}

TEST_F(AdLayout, TheLevelSelectionKeepsItsTilesFreeAndItsFirstChoiceOfAnInstallStartsUncovered) {
  ASSERT_EQ(ask({{"cmd", "load"}, {"scene", "MainMenu"}})["ok"], true);
  advance(2);
  ASSERT_EQ(ask({{"cmd", "load"}, {"scene", "levelselection"}})["ok"], true);
  advance(1);
  ASSERT_EQ(banners().size(), 1u);
  // The title is named because only enabled Selectables under /Canvas are gathered automatically.
  expectClear("level selection", "/Canvas", {"/Canvas/Title"});

  ASSERT_TRUE(tap("/Canvas/Levels/Level1"));
  frames(5);
  EXPECT_FALSE(shown("/AdViews/FullScreenAd")) << "a new player starts the first level uncovered";
}

TEST_F(AdLayout, AFullScreenAdTakesTheKeysThatWouldDriveTheBus) {
  startLevel();
  // Stored before Show_Interstitial is called, as the test needs the full-screen ad to appear on
  // this very call.
  ask({{"cmd", "store.set"}, {"key", "interstitialMoments"}, {"type", "int"}, {"value", 1}});
  ASSERT_EQ(ask({{"cmd", "call"}, {"target", "#AdsManager"}, {"op", "Show_Interstitial"}})["ok"],
            true);
  frames(2);
  ASSERT_TRUE(shown("/AdViews/FullScreenAd"));
  const json before = ask({{"cmd", "find"}, {"target", "/Bus"}})["position"];
  // Both keys go down while the ad is up and are never released, which the last check depends on.
  ask({{"cmd", "key"}, {"name", "Up"}, {"action", "down"}});
  ask({{"cmd", "key"}, {"name", "Left"}, {"action", "down"}});
  advance(3);
  // The axes are checked as well as the position, since a bus held back by something else would
  // also stay put.
  EXPECT_EQ(cb::Input::get().axis("Vertical"), 0);
  EXPECT_EQ(cb::Input::get().axis("Horizontal"), 0);
  const json after = ask({{"cmd", "find"}, {"target", "/Bus"}})["position"];
  // Compares x and z only, leaving height out, with 0.05 allowed for slight movement.
  for (int i : {0, 2})
    EXPECT_NEAR(after[i].get<double>(), before[i].get<double>(), 0.05) << "the bus stayed put";

  // Together with the 3 s above, the ad has been up for about 5.5 s when its close button is
  // tapped.
  advance(2.5);
  ASSERT_TRUE(tap("/AdViews/FullScreenAd/Panel/Close"));
  frames(2);
  // No new key press is sent: Up is still held from before, so the axis must return to 1 by
  // itself.
  EXPECT_EQ(cb::Input::get().axis("Vertical"), 1)
      << "once the ad is gone the held key drives again";
}

}  // namespace
