#include <gtest/gtest.h>

#include <string>

#include "engine/core/core.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "game/scenes/buses/bus_liveries.hpp"
#include "tests/e2e/driver_session.hpp"

namespace {

using nlohmann::json;

// The rider trips' front end from a first start, by taps alone: the bus menu's "Rider trips",
// the trips' main menu, the car screen's next car, the first level, and that car in play.
class TripScreensJourney : public DriverSession {
 protected:
  TripScreensJourney() : DriverSession("trip-screens") {}
  void advance(double seconds) { ask({{"cmd", "advance"}, {"seconds", seconds}}); }
  json tap(const std::string& path) { return ask({{"cmd", "tap"}, {"target", path}}); }
  std::string scene() { return ask({{"cmd", "state"}})["scene"]; }
};

TEST_F(TripScreensJourney, RiderTripsToTheSecondCarInTheFirstLevel) {
  ASSERT_EQ(ask({{"cmd", "load"}, {"scene", "MainMenu"}})["ok"], true);
  advance(3);
  ASSERT_EQ(tap("/MainMenu/MainCanvas/PrivacyPnl/Body/Card/YesBtn")["ok"], true);
  advance(1);
  ASSERT_EQ(tap("/MainMenu/MainCanvas/MainMenu/Body/Buttons/RiderTripsBtn")["ok"], true);
  advance(0.5);
  ASSERT_EQ(scene(), "Mainmenu");

  ASSERT_EQ(tap("/Mainmenu/Canvas/MainPanel/Buttons/PlayBtn")["ok"], true);
  advance(0.5);
  ASSERT_EQ(scene(), "CarSelection");
  EXPECT_EQ(ask({{"cmd", "get"}, {"target", "@CarSelection"}, {"field", "ID"}})["value"], 0);
  ASSERT_EQ(tap("/CarSelection/Canvas/Chooser/NextBtn")["ok"], true);
  advance(0.3);
  EXPECT_EQ(ask({{"cmd", "get"}, {"target", "@CarSelection"}, {"field", "ID"}})["value"], 1);
  EXPECT_EQ(ask({{"cmd", "get"},
                 {"target", "/CarSelection/Canvas/CarName/Text"},
                 {"field", "text"}})["value"],
            "SCHOOL BUS");
  ASSERT_EQ(tap("/CarSelection/Canvas/Chooser/SelectBtn")["ok"], true);
  advance(0.5);
  ASSERT_EQ(scene(), "levelselection");

  ASSERT_EQ(tap("/Canvas/Levels/Level1")["ok"], true);
  advance(2);
  ASSERT_EQ(scene(), "GamePlay");
  EXPECT_EQ(ask({{"cmd", "store.get"}, {"key", "selectedLevel"}, {"type", "int"}})["value"], 0);
  EXPECT_NE(
      ask({{"cmd", "get"}, {"target", "@GameManager"}, {"field", "currentSelectedBus"}})["value"],
      1)
      << "the bus modes' own choice is another bus, so the one in play comes from the car screen";
  cb::SceneObject* body = run->engine().findByPath("/Bus/Body");
  ASSERT_NE(body, nullptr);
  auto* paint = body->get<cb::MeshRenderer>();
  ASSERT_NE(paint, nullptr);
  EXPECT_EQ(paint->material(), game::busLiveryMaterial(1))
      << "the school bus chosen on the car screen";

  // The trip passengers run in the level: one more pick-up point than the level number.
  EXPECT_TRUE(shown("/TripPassengers"));
  int on = 0;
  for (int i = 0; i < 10; ++i)
    if (cb::SceneObject* point =
            run->engine().findByPath("/TripPassengers/PickUp" + std::to_string(i)))
      on += point->activeSelf() ? 1 : 0;
  EXPECT_EQ(on, 1);
}

}  // namespace

namespace {

// Every shown label of the menus fits its box: a line too wide runs out of its card, and text
// that wraps once too often runs into the title above it.
class MenuTexts : public DriverSession {
 protected:
  MenuTexts() : DriverSession("menu-texts") {}

  // Every shown, non-empty label under `prefix` fits its box; one line may stand a little taller
  // than a tight box, wrapped lines must stay inside it.
  void expectLabelsFit(const std::string& prefix) {
    SCOPED_TRACE(prefix);
    int checked = 0;
    const json listed = ask({{"cmd", "objects"}, {"type", "Text"}});
    ASSERT_EQ(listed["ok"], true) << listed.dump();
    for (const auto& o : listed["objects"]) {
      const std::string path = o["path"];
      if (o["activeInHierarchy"] != true || path.rfind(prefix, 0) != 0) continue;
      cb::SceneObject* object = run->engine().findByPath(path);
      ASSERT_NE(object, nullptr) << path;
      auto* t = object->get<cb::ui::Text>();
      ASSERT_NE(t, nullptr) << path;
      if (t->text.empty()) continue;
      ASSERT_NE(t->rectTransform(), nullptr) << path;
      const cb::ui::Rect rect = t->rectTransform()->rect();
      const cb::ui::TextLayout& l = t->layout();
      const bool fits = l.lineCount > 1 ? l.fits(rect) : l.blockSize.x <= rect.size.x + 0.01f;
      EXPECT_TRUE(fits) << path << " \"" << t->text << "\": " << l.blockSize.x << " x "
                        << l.blockSize.y << " in " << rect.size.x << " x " << rect.size.y;
      ++checked;
    }
    EXPECT_GT(checked, 0);
  }
};

TEST_F(MenuTexts, EveryShownLabelOfTheMenusFitsItsBox) {
  for (const char* scene : {"MainMenu", "Mainmenu", "Level", "CarSelection", "levelselection",
                            "Profile"}) {
    SCOPED_TRACE(scene);
    ASSERT_EQ(ask({{"cmd", "load"}, {"scene", scene}})["ok"], true);
    advance(1);
    expectLabelsFit("/");
  }
}

}  // namespace

namespace {

bool overlap(const cb::ui::Rect& a, const cb::ui::Rect& b) {
  return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

// The garage's not-enough-coins notice stands clear of the cards and the colour bar around it.
TEST_F(MenuTexts, TheGarageNoticeCoversNoneOfTheGarage) {
  const std::string menu = "/MainMenu/MainCanvas/";
  const std::string garage = "/MainMenu/CameraRotateCanvas/BusSelection/Body/";
  ASSERT_EQ(ask({{"cmd", "load"}, {"scene", "MainMenu"}})["ok"], true);
  advance(3);
  ASSERT_EQ(tap(menu + "PrivacyPnl/Body/Card/YesBtn")["ok"], true);
  advance(1);
  ASSERT_EQ(tap(menu + "MainMenu/Body/Buttons/PlayBtn")["ok"], true);
  advance(1);
  ASSERT_EQ(tap(menu + "ModeSelection/Body/Mode0")["ok"], true);
  advance(1);
  ASSERT_EQ(tap(garage + "ColorBtns0/Colours/Fourth")["ok"], true);
  advance(0.5);
  ASSERT_EQ(tap(garage + "Buy/SelectOrBuyBtn")["ok"], true);
  advance(0.5);
  ASSERT_TRUE(shown(garage + "DontHaveCoinsTxtChip"));
  auto rectOf = [&](const std::string& path) {
    cb::SceneObject* o = run->engine().findByPath(path);
    EXPECT_NE(o, nullptr) << path;
    auto* r = o ? o->get<cb::ui::RectTransform>() : nullptr;
    return r ? r->canvasRect() : cb::ui::Rect{};
  };
  const cb::ui::Rect notice = rectOf(garage + "DontHaveCoinsTxtChip");
  for (const char* part : {"Stats", "ColorBtns0/Colours", "Buy"})
    EXPECT_FALSE(overlap(notice, rectOf(garage + part))) << part;
}

}  // namespace

namespace {

// The same for the level's panels: the task offered, paused, won and lost.
TEST_F(MenuTexts, EveryShownLabelOfTheLevelsPanelsFitsItsBox) {
  ASSERT_EQ(ask({{"cmd", "load"}, {"scene", "GamePlay"}})["ok"], true);
  advance(20);  // the camera flight ends with the task offered
  const std::string task = get("#TaskController", "objectivePnl")["path"];
  const std::string pause = get("#GamePlayController", "pausePnl")["path"];
  const std::string won = get("#TaskController", "taskCompletePnl")["path"];
  const std::string lost = get("#TaskController", "taskfailPnl")["path"];
  ASSERT_TRUE(shown(task));
  expectLabelsFit(task + "/");
  ASSERT_EQ(tap(task + "/Card/AcceptBtn")["ok"], true);
  advance(8);
  ASSERT_EQ(ask({{"cmd", "call"}, {"target", "#GamePlayController"}, {"op", "pauseBtnClick"}})["ok"],
            true);
  advance(0.5);
  ASSERT_TRUE(shown(pause));
  expectLabelsFit(pause + "/");
  ask({{"cmd", "call"}, {"target", "#GamePlayController"}, {"op", "resumeBtnClick"}});
  ask({{"cmd", "call"}, {"target", "#TaskController"}, {"op", "AfterCompleteTaskFailed"}});
  advance(1.5);
  ASSERT_TRUE(shown(lost));
  expectLabelsFit(lost + "/");
  ask({{"cmd", "call"}, {"target", "#TaskController"}, {"op", "AfterCompleteTask"}});
  advance(1.5);
  ASSERT_TRUE(shown(won));
  expectLabelsFit(won + "/");
}

}  // namespace
