// The HUD's guidance through the driver: the camera flights play with the HUD out of the way, the
// objective texts agree on the stops and fit their boxes in every level, the big map marks what
// the player drives to, and the control scheme in use is lit.

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "game/play/filling_station_controller.hpp"
#include "tests/e2e/driver_session.hpp"

namespace {

using nlohmann::json;

const std::string kCamera = "/CutSceneCamera";
// The tests cut the stop's name out of this line with stopOf(), so its fixed opening words are
// part of what they check.
const std::string kLine = "/HUD/ObjectiveFullPanel/ObjectiveLine";
const std::string kCaption = "/HUD/FlightCaption/Caption";
const std::string kPanel = "/HUD/ObjectivePanel";
// Ends in a slash so that a row or button name can be appended as it stands: "AcceptBtn" gives
// "/HUD/ObjectivePanel/Card/AcceptBtn".
const std::string kCard = "/HUD/ObjectivePanel/Card/";
const std::string kTaskStop = "/HUD/TaskHud/TaskStopChip/StopName";
// Hidden while a camera flies, back after it.
const std::vector<std::string> kHud = {"/HUD/MainCanvasButtons", "/HUD/PlayerControls",
                                       "/HUD/MiniMap", "/HUD/ObjectiveFullPanel", "/HUD/TaskHud"};

// Steps for playing a level's two camera flights. A test calls startLevel() and then land() for
// the first flight, answers the objective panel if the task matters, and calls riderBoards() and
// land() for the second. A failed ASSERT inside one of these helpers returns from that helper
// alone, so the test body still runs on.
class HudGuidance : public DriverSession {
 protected:
  HudGuidance() : DriverSession("hud-guidance") {}

  // Writes the level under the plain key and under the mode's own key, so mode 2 also sets
  // "selectedLevel2". The mode itself goes in as currentSelectedBus.
  void startLevel(int level, int mode) {
    ask({{"cmd", "store.set"}, {"key", "selectedLevel"}, {"type", "int"}, {"value", level}});
    ask({{"cmd", "store.set"},
         {"key", "selectedLevel" + std::to_string(mode)},
         {"type", "int"},
         {"value", level}});
    // The store and the live manager both hold the selection, so both are set, and before the
    // load, so that GamePlay is built with them in place.
    ask({{"cmd", "set"}, {"target", "@GameManager"}, {"field", "currentSelectedBus"}, {"value", mode}});
    ask({{"cmd", "set"}, {"target", "@GameManager"}, {"field", "selectedLevel"}, {"value", level}});
    ASSERT_EQ(ask({{"cmd", "load"}, {"scene", "GamePlay"}})["ok"], true);
    ask({{"cmd", "frames"}, {"n", 2}});
  }
  // The flight camera's object being shown is the sole sign of a flight here; land() and the
  // sampling loops rest on it.
  bool flying() { return shown(kCamera); }
  // Until the flight has ended and the HUD is back, with its goal typed out.
  void land() {
    // Gives up after 120 steps of 0.25, which is 30 seconds of game time, so a flight that does
    // not end fails the check below instead of hanging the test.
    for (int i = 0; i < 120 && flying(); ++i) advance(0.25);
    ASSERT_FALSE(flying());
    advance(1.5);
  }
  // The second flight, as the rider's sitting down starts it.
  void riderBoards() {
    // Calls the operation directly, so no test has to drive the bus to the stop first.
    ASSERT_EQ(ask({{"cmd", "call"}, {"target", "#LevelPositions"}, {"op", "StartCutScene"}})["ok"],
              true);
    ask({{"cmd", "frames"}, {"n", 2}});
  }
  // Returns a reference, and gtest's ASSERT macros need a void function, so a missing label is
  // recorded with EXPECT and an empty stand-by Text is handed back. The caller can go on without a
  // null check.
  cb::ui::Text& label(const std::string& path) {
    cb::SceneObject* o = run->engine().findByPath(path);
    cb::ui::Text* t = o ? o->get<cb::ui::Text>() : nullptr;
    EXPECT_NE(t, nullptr) << path;
    static cb::ui::Text none;
    return t ? *t : none;
  }
  std::string text(const std::string& path) { return label(path).text; }
  // Every laid-out line inside the label's rectangle.
  void expectFits(const std::string& path) {
    cb::ui::Text& t = label(path);
    // A label without a RectTransform is measured against an empty rectangle.
    const cb::ui::Rect rect = t.rectTransform() ? t.rectTransform()->rect() : cb::ui::Rect{};
    const cb::ui::TextLayout& l = t.layout();
    EXPECT_TRUE(l.fits(rect)) << path << " \"" << t.text << "\": " << l.blockSize.x << " x "
                              << l.blockSize.y << " in " << rect.size.x << " x " << rect.size.y;
  }
  void expectHudAside(bool aside) {
    // Shown must be the opposite of aside: with aside true a part that is still shown fails, and
    // with aside false a hidden one does. The part's path is printed to tell which.
    for (const auto& part : kHud) EXPECT_EQ(shown(part), !aside) << part;
  }
  // The name after the goal's fixed words.
  static std::string stopOf(const std::string& goal, const std::string& words) {
    // rfind with position 0 can match at the very start and nowhere else, so this is a "starts
    // with" test.
    EXPECT_EQ(goal.rfind(words, 0), 0u) << goal;
    // "Drop the rider at Park" without "Drop the rider at " leaves "Park". The size check keeps
    // substr from throwing on a goal shorter than the words and gives an empty name instead.
    return goal.size() > words.size() ? goal.substr(words.size()) : "";
  }
};

TEST_F(HudGuidance, EachFlightPlaysWithTheHudAsideAndTheFirstOpensTheObjectivePanel) {
  startLevel(0, 1);
  ASSERT_TRUE(flying());
  // Samples the flight at half-second steps, for 4 seconds at most. flying() is asked again after
  // each advance, so the checks do not run on a frame after landing.
  for (int i = 0; i < 8 && flying(); ++i) {
    SCOPED_TRACE("first flight " + std::to_string(i));
    expectHudAside(true);
    EXPECT_FALSE(shown(kPanel)) << "the flight is not hidden behind the objective panel";
    EXPECT_TRUE(shown("/HUD/FlightCaption"));
    advance(0.5);
  }
  land();
  expectHudAside(false);
  EXPECT_TRUE(shown(kPanel)) << "the panel opens once the flight has shown the rider's stop";
  EXPECT_FALSE(shown("/HUD/FlightCaption"));
  const std::string pickUp = stopOf(text(kLine), "Pick up the rider at ");
  // Declining closes the panel, so finding it hidden after the second flight shows that the flight
  // did not reopen it.
  ASSERT_EQ(tap(kCard + "DeclineBtn")["ok"], true);

  riderBoards();
  ASSERT_TRUE(flying());
  expectHudAside(true);
  advance(2);
  expectHudAside(true);
  land();
  expectHudAside(false);
  EXPECT_FALSE(shown(kPanel)) << "the task was turned down, and the drop flight opens nothing";
  const std::string drop = stopOf(text(kLine), "Drop the rider at ");
  EXPECT_NE(text(kCaption).find(drop), std::string::npos) << "the caption named the same drop";
  EXPECT_NE(drop, pickUp);
}

// The objective line, the flight caption and the objective panel's rider row name the rider's
// stops; the chip beside the timer names the task's next stop, one of the panel's pick-ups.
TEST_F(HudGuidance, TheObjectiveLineAndPanelNameTheSameStopsInEveryMode) {
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    startLevel(2, mode);
    advance(2.5);  // the caption typed out
    const std::string caption = text(kCaption);
    land();
    const std::string pickUp = stopOf(text(kLine), "Pick up the rider at ");
    // An empty name would be found in any caption, so it is ruled out before the searches below.
    ASSERT_FALSE(pickUp.empty());
    EXPECT_NE(caption.find(pickUp), std::string::npos) << caption;
    const std::string route = text(kCard + "Rider/Route");
    EXPECT_EQ(route.rfind(pickUp + " to ", 0), 0u) << route;
    for (const char* row : {"PickUp/Value", "DropOff/Value"}) {
      const std::string stops = text(kCard + row);
      EXPECT_EQ(stops.find(pickUp), std::string::npos) << "task stops apart from the rider's";
      EXPECT_FALSE(stops.ends_with(",") || stops.ends_with(", ")) << stops;
      // A row is on show exactly when it has stops to list, so an empty row must be hidden.
      EXPECT_EQ(shown(kCard + row), !stops.empty()) << row;
    }
    EXPECT_EQ(shown(kCard + "RouteHint"), mode == 0) << "the stops unnamed, the hint in their place";

    ASSERT_EQ(tap(kCard + "AcceptBtn")["ok"], true);
    ask({{"cmd", "frames"}, {"n", 2}});
    ASSERT_TRUE(shown("/HUD/TaskHud/TaskStopChip"));
    const std::string next = text(kTaskStop);
    const std::string pickUps = text(kCard + "PickUp/Value");
    // With the stops unnamed the row is empty and there is nothing to compare with; the
    // controller's own list below still checks the chip.
    if (!pickUps.empty()) {
      EXPECT_NE(pickUps.find(next), std::string::npos) << next;
    }
    json list = get("#TaskController", "busStopWithDistances");
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(next, list[0]["name"]) << "the first stop guided to";
    EXPECT_EQ(text(kLine), "Pick up the rider at " + pickUp) << "the rider's goal stays";
  }
}

// Every objective text of every level, pick-up and drop legs, inside its box.
TEST_F(HudGuidance, EveryObjectiveTextOfEveryLevelFitsItsBox) {
  for (int level = 0; level < 10; ++level) {
    // Levels 0 to 9 take modes 0, 1, 2, 0 and so on, so level 7 runs in mode 1. Each level is
    // measured in one mode, not in all three.
    const int mode = level % 3;
    SCOPED_TRACE("level " + std::to_string(level) + ", mode " + std::to_string(mode));
    startLevel(level, mode);
    // The caption is typed out over time, and a half-typed one would fit too easily, so the
    // measuring waits.
    advance(2.5);
    ASSERT_TRUE(shown(kCaption));
    expectFits(kCaption);
    land();
    for (const char* row : {"Rider/Route", "PickUp/Value", "DropOff/Value", "Passengers/Value",
                            "Time/Value", "Band/LevelNumber", "RouteHint/Text"})
      expectFits(kCard + row);
    expectFits(kLine);
    // Accepting the task brings up the stop chip and the timer that are measured next.
    ASSERT_EQ(tap(kCard + "AcceptBtn")["ok"], true);
    ask({{"cmd", "frames"}, {"n", 2}});
    expectFits(kTaskStop);
    expectFits("/HUD/TaskHud/TimerPanel/TimerText");

    riderBoards();
    advance(2.5);
    expectFits(kCaption);
    land();
    // Makes sure the line measured next is the drop goal and not the pick-up text left over.
    EXPECT_EQ(text(kLine).rfind("Drop the rider at ", 0), 0u);
    expectFits(kLine);
  }
}

TEST_F(HudGuidance, TheBigMapMarksTheBusTheRidersStopsTheTasksStopsAndTheFillingStations) {
  startLevel(1, 2);
  land();
  ASSERT_EQ(tap(kCard + "AcceptBtn")["ok"], true);
  // Read after accepting, from the profile in play, so the expected number of marks follows the
  // level's data.
  const int P = get("#TaskController", "currentProfile.pickUpStops");
  const int D = get("#TaskController", "currentProfile.dropStops");
  ask({{"cmd", "frames"}, {"n", 2}});
  ASSERT_EQ(tap("/HUD/MainCanvasButtons/BigMapBtn")["ok"], true);
  ask({{"cmd", "frames"}, {"n", 2}});
  ASSERT_TRUE(shown("/HUD/BigMap"));

  // Counts the active direct children of the marks layer that bear this name; hidden marks do not
  // count.
  auto count = [&](const std::string& name) {
    int n = 0;
    cb::SceneObject* marks = run->engine().findByPath("/HUD/BigMap/Marks");
    EXPECT_NE(marks, nullptr);
    if (!marks) return 0;
    for (cb::SceneObject* m : marks->children())
      if (m->name == name && m->activeInHierarchy()) {
        ++n;
        // On the picture, not pinned off its edge.
        const glm::vec2 at = m->get<cb::ui::RectTransform>()->anchorMin;
        // The anchors are fractions of the parent: 0.5 is the middle, while 1.2 would lie past the
        // far edge.
        EXPECT_TRUE(at.x >= 0 && at.x <= 1 && at.y >= 0 && at.y <= 1) << name;
      }
    return n;
  };
  EXPECT_TRUE(shown("/HUD/BigMap/Marker")) << "the bus";
  EXPECT_EQ(count("PickUpMark"), 1);
  EXPECT_EQ(count("DropMark"), 1);
  // Pick-up and drop stops share one kind of mark, so 2 pick-ups and 1 drop would need 3.
  EXPECT_EQ(count("TaskStopMark"), P + D);
  const auto stations = run->engine().findObjectsOfType<game::fillingStationController>(true);
  // Keeps the comparison below from passing on a scene with no stations, where 0 would equal 0.
  EXPECT_GE(stations.size(), 3u);
  EXPECT_EQ(count("FuelMark"), static_cast<int>(stations.size()));

  // On board, the pick-up is done with: only the drop is marked for the rider.
  ASSERT_EQ(tap("/HUD/BigMap/CloseBtn")["ok"], true);
  riderBoards();
  // The flight hides the main buttons, the map's among them, so the map can be reopened once it
  // has landed.
  land();
  ASSERT_EQ(tap("/HUD/MainCanvasButtons/BigMapBtn")["ok"], true);
  ask({{"cmd", "frames"}, {"n", 2}});
  EXPECT_EQ(count("PickUpMark"), 0);
  EXPECT_EQ(count("DropMark"), 1);
}

TEST_F(HudGuidance, TheSelectedControlSchemeIsLitAndTheMapButtonClearsTheMinimap) {
  startLevel(0, 0);
  land();
  ASSERT_EQ(tap(kCard + "DeclineBtn")["ok"], true);
  const std::string schemes = "/HUD/MainCanvasButtons/ControlSchemes/";
  const std::vector<std::string> buttons = {"WheelBtn", "TiltBtn", "ArrowsBtn"};
  auto lit = [&](const std::string& button) {
    json c = ask({{"cmd", "get"},
                  {"target", schemes + button},
                  {"component", "Image"},
                  {"field", "color"}})["value"];
    // The accent is warm: far more red than blue.
    return c[0].get<float>() > 0.9f && c[2].get<float>() < 0.3f;
  };
  ask({{"cmd", "frames"}, {"n", 2}});
  for (const auto& b : buttons) EXPECT_EQ(lit(b), b == "ArrowsBtn") << "the start's touch buttons";
  // Arrows is lit at the start, so the presses begin elsewhere, come back to it, and end on Wheel
  // to show that a scheme can be lit a second time.
  for (const auto& pressed : {"WheelBtn", "TiltBtn", "ArrowsBtn", "WheelBtn"}) {
    SCOPED_TRACE(pressed);
    ASSERT_EQ(tap(schemes + pressed)["ok"], true);
    ask({{"cmd", "frames"}, {"n", 2}});
    for (const auto& b : buttons) EXPECT_EQ(lit(b), b == pressed) << b;
  }

  // The big-map button stands clear of the round minimap.
  auto box = [&](const std::string& path) {
    cb::SceneObject* o = run->engine().findByPath(path);
    return o ? o->get<cb::ui::RectTransform>()->canvasRect() : cb::ui::Rect{};
  };
  const cb::ui::Rect button = box("/HUD/MainCanvasButtons/BigMapBtn"), map = box("/HUD/MiniMap");
  const glm::vec2 centre = map.centre();
  const float radius = map.size.x * 0.5f;
  // Clamping the disc's centre to the button's rectangle gives the button's closest point. With
  // the centre at (100, 100) and a button spanning x 180 to 240 and y 90 to 130, that is (180,
  // 100), 80 away, which clears a radius of 70 but not one of 80.
  const glm::vec2 nearest = glm::clamp(centre, button.min, button.max());
  EXPECT_GT(glm::distance(nearest, centre), radius) << "off the minimap's disc and rim";
}

TEST_F(HudGuidance, TwoTimesCoinsIsOfferedOnlyBesideAReward) {
  startLevel(0, 0);
  land();
  ASSERT_EQ(tap(kCard + "DeclineBtn")["ok"], true);
  // Ends the trip directly after the task was declined, so the panel opens with no task reward to
  // show.
  ASSERT_EQ(ask({{"cmd", "call"}, {"target", "#TaskController"}, {"op", "AfterCompleteTask"}})["ok"],
            true);
  ask({{"cmd", "frames"}, {"n", 2}});
  const std::string card = "/HUD/TaskCompletePanel/Card/";
  ASSERT_TRUE(shown("/HUD/TaskCompletePanel"));
  EXPECT_FALSE(shown(card + "DoubleCoinsBtn")) << "the rider's trip alone pays nothing to double";
  EXPECT_TRUE(shown(card + "CloseBtn"));
  EXPECT_TRUE(shown(card + "NextLevelBtn"));
  // Without the reward row, the fines follow the passengers with no empty row between.
  EXPECT_FALSE(shown(card + "Summary/Reward"));
  // Element 1 of the anchored position is its y.
  auto top = [&](const std::string& row) -> double {
    return ask({{"cmd", "get"}, {"target", card + "Summary/" + row}, {"component", "RectTransform"},
                {"field", "anchoredPosition"}})["value"][1];
  };
  // Result's y must exceed that of Fines by 48, give or take 1; a gap left for the hidden reward
  // row would show up here.
  EXPECT_NEAR(top("Result") - top("Fines"), 48, 1);
}

}  // namespace
