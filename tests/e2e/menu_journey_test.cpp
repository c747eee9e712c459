#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/core/core.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "game/scenes/buses/bus_builder.hpp"
#include "game/scenes/buses/bus_liveries.hpp"
#include "tests/e2e/driver_session.hpp"

namespace {

using nlohmann::json;

// A first start played by taps alone, as a finger makes them: the privacy notice, a rewarded
// video for coins, Play, the school bus's mode, a colour bought in the garage, the first trip, and
// the gameplay scene driving that bus in that colour.
class MenuJourney : public DriverSession {
 protected:
  MenuJourney() : DriverSession("menu-journey") {}
};

const std::string kMenu = "/MainMenu/MainCanvas/";
const std::string kGarage = "/MainMenu/CameraRotateCanvas/BusSelection/Body/";

TEST_F(MenuJourney, FirstStartToTheSchoolBusInTheColourBoughtInTheGarage) {
  ASSERT_EQ(ask({{"cmd", "load"}, {"scene", "MainMenu"}})["ok"], true);
  advance(3);  // the ad network answers the facade's loads meanwhile
  ASSERT_TRUE(shown(kMenu + "PrivacyPnl")) << "the first start asks first";
  ASSERT_EQ(tap(kMenu + "PrivacyPnl/Body/Card/YesBtn")["ok"], true);
  advance(1);
  EXPECT_FALSE(shown(kMenu + "PrivacyPnl"));
  EXPECT_EQ(stored("Privacy"), 1);
  ASSERT_TRUE(shown(kMenu + "MainMenu"));
  EXPECT_EQ(get(kMenu + "TopBar/Caption/PanelNameTxt", "text"), "MAIN MENU");
  EXPECT_EQ(get(kMenu + "TopBar/Coins/CoinTxt", "text"), "150");

  // A watched video pays for the first paint job.
  ASSERT_EQ(tap(kMenu + "MainMenu/Body/FreeCoinsBtn")["ok"], true);
  advance(6);
  ASSERT_EQ(tap("/AdViews/FullScreenAd/Panel/Close")["ok"], true);
  advance(0.5);
  EXPECT_EQ(get(kMenu + "TopBar/Coins/CoinTxt", "text"), "300");

  ASSERT_EQ(tap(kMenu + "MainMenu/Body/Buttons/PlayBtn")["ok"], true);
  advance(1);
  ASSERT_TRUE(shown(kMenu + "ModeSelection"));
  EXPECT_EQ(get(kMenu + "TopBar/Caption/PanelNameTxt", "text"), "MODE SELECTION");
  ASSERT_EQ(tap(kMenu + "ModeSelection/Body/Mode1")["ok"], true);
  advance(1);

  // The garage: the school bus alone on the turntable, its own colour buttons, its layer in front.
  ASSERT_TRUE(shown("/MainMenu/CameraRotateCanvas/BusSelection"));
  EXPECT_TRUE(shown("/MainMenu/GarageStage/Turntable/SchoolBusModel"));
  EXPECT_FALSE(shown("/MainMenu/GarageStage/Turntable/CityBusModel"));
  EXPECT_FALSE(shown("/MainMenu/GarageStage/Turntable/CoachModel"));
  EXPECT_TRUE(shown(kGarage + "ColorBtns1"));
  EXPECT_FALSE(shown(kGarage + "ColorBtns0"));
  EXPECT_EQ(get("/MainMenu/CameraRotateCanvas", "sortingOrder"), 1);
  const json turn = get("/MainMenu/GarageStage/Turntable", "localEulerAngles");
  advance(0.5);
  EXPECT_NE(get("/MainMenu/GarageStage/Turntable", "localEulerAngles"), turn)
      << "the turntable turns";

  ASSERT_EQ(tap(kGarage + "ColorBtns1/Colours/Second")["ok"], true);
  advance(0.3);
  EXPECT_EQ(get(kGarage + "Buy/SelectOrBuyBtn/Text", "text"), "BUY");
  EXPECT_EQ(get(kGarage + "Buy/Price/BusesPrice", "text"), "300");
  EXPECT_TRUE(shown(kGarage + "Buy/SelectOrBuyBtn/SelectOrButBtnLockImg"));
  ASSERT_EQ(tap(kGarage + "Buy/SelectOrBuyBtn")["ok"], true);
  advance(0.3);
  EXPECT_EQ(stored("Bus11"), 1);
  EXPECT_EQ(stored("Coins"), 0);
  EXPECT_EQ(get(kGarage + "Buy/SelectOrBuyBtn/Text", "text"), "SELECT");
  EXPECT_FALSE(shown(kGarage + "Buy/SelectOrBuyBtn/SelectOrButBtnLockImg"));
  EXPECT_EQ(game::busLiveryMaterial(1)->color, game::busLivery(1, 1))
      << "the garage model is repainted";

  ASSERT_EQ(tap(kGarage + "Buy/SelectOrBuyBtn")["ok"], true);
  advance(1);
  ASSERT_TRUE(shown(kMenu + "LevelSelection"));
  EXPECT_EQ(get(kMenu + "TopBar/Caption/PanelNameTxt", "text"), "LEVEL SELECTION");
  // With no progress only the first trip is open; a tap on the second shakes its lock and says
  // what opens it, and stays in the menu.
  ASSERT_EQ(tap(kMenu + "LevelSelection/Body/Card/Level1")["ok"], true);
  advance(0.1);
  auto lockAt = [&](const std::string& level) {
    return ask({{"cmd", "get"},
                {"target", kMenu + "LevelSelection/Body/Card/" + level + "/Lock/Icon"},
                {"component", "RectTransform"},
                {"field", "anchoredPosition"}})["value"];
  };
  EXPECT_NE(lockAt("Level1"), lockAt("Level0")) << "the lock is off its spot while it shakes";
  advance(0.5);
  EXPECT_EQ(lockAt("Level1"), lockAt("Level0")) << "and back on it after";
  EXPECT_TRUE(shown(kMenu + "TopBar/NoticeTxt"));
  EXPECT_EQ(get(kMenu + "TopBar/NoticeTxt", "text"), "Level 2 is locked: win level 1 to open it");
  EXPECT_TRUE(shown(kMenu + "LevelSelection"));
  EXPECT_TRUE(shown(kMenu + "LevelSelection/Body/Card/Level1/Lock"));
  EXPECT_FALSE(shown(kMenu + "LevelSelection/Body/Card/Level0/Lock"));
  ASSERT_EQ(tap(kMenu + "LevelSelection/Body/Card/Level0")["ok"], true);
  advance(1);

  ASSERT_EQ(ask({{"cmd", "state"}})["scene"], "GamePlay");
  EXPECT_EQ(get("@GameManager", "currentSelectedBus"), 1);
  EXPECT_EQ(stored("selectedLevel"), 0);
  cb::SceneObject* body = run->engine().findByPath("/Bus/Body");
  ASSERT_NE(body, nullptr);
  auto* paint = body->get<cb::MeshRenderer>();
  ASSERT_NE(paint, nullptr);
  EXPECT_EQ(paint->material(), game::busLiveryMaterial(1))
      << "the bus in play wears the garage's livery";
  EXPECT_EQ(paint->material()->color, game::busLivery(1, 1));
}

// Contrast of two opaque colours as the web's accessibility guidance reckons it, 1 to 21.
double contrast(glm::vec4 a, glm::vec4 b) {
  auto lum = [](glm::vec4 c) {
    auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
  };
  const double la = lum(a), lb = lum(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// `top` laid over `under` by its alpha.
glm::vec4 over(glm::vec4 top, glm::vec4 under) {
  return glm::vec4(glm::vec3(top) * top.a + glm::vec3(under) * (1 - top.a), 1);
}

// After a level is won both level selections carry its mark and open the next; a locked level
// shows its padlock clear of its number, in readable colours; each balance has its own icon and
// name.
class LevelSelections : public DriverSession {
 protected:
  LevelSelections() : DriverSession("level-selections") {}

  cb::SceneObject& object(const std::string& path) {
    cb::SceneObject* o = run->engine().findByPath(path);
    if (!o) throw std::runtime_error("no " + path);
    return *o;
  }
  cb::ui::Rect rect(const std::string& path) {
    return object(path).get<cb::ui::RectTransform>()->screenRect();
  }
  static bool overlap(const cb::ui::Rect& a, const cb::ui::Rect& b) {
    return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
  }
  // A tile's number against its face as the button tints it, and its padlock clear of it.
  void expectLockedTileReads(const std::string& tile, const std::string& padlock) {
    SCOPED_TRACE(tile);
    EXPECT_TRUE(shown(tile + "/" + padlock));
    EXPECT_FALSE(overlap(rect(tile + "/" + padlock), rect(tile + "/Number")))
        << "the padlock covers the number";
    auto* button = object(tile).get<cb::ui::Button>();
    ASSERT_FALSE(button->interactable);
    const glm::vec4 face = button->targetGraphic.get()->color * button->disabledColor;
    EXPECT_EQ(face.a, 1) << "the locked face lets the backdrop through";
    EXPECT_GE(contrast(object(tile + "/Number").get<cb::ui::Text>()->color, face), 4.5);
  }
  const cb::ImagePtr& iconOf(const std::string& path) {
    return object(path).get<cb::ui::Image>()->texture;
  }
};

TEST_F(LevelSelections, AWonLevelIsMarkedInBothSelectionsAndTheLocksLeaveTheNumbersReadable) {
  auto toLevels = [&] {
    const json play = tap(kMenu + "MainMenu/Body/Buttons/PlayBtn");
    ASSERT_EQ(play["ok"], true) << play.dump();
    advance(1);
    ASSERT_EQ(tap(kMenu + "ModeSelection/Body/Mode0")["ok"], true);
    advance(1);
    ASSERT_EQ(tap(kGarage + "Buy/SelectOrBuyBtn")["ok"], true);
    advance(1);
    ASSERT_TRUE(shown(kMenu + "LevelSelection"));
  };
  const std::string levels = kMenu + "LevelSelection/Body/Card/";
  ASSERT_EQ(ask({{"cmd", "load"}, {"scene", "MainMenu"}})["ok"], true);
  advance(3);
  ASSERT_EQ(tap(kMenu + "PrivacyPnl/Body/Card/YesBtn")["ok"], true);
  advance(1);
  toLevels();
  EXPECT_FALSE(shown(levels + "Level0/Won")) << "nothing won yet";
  for (const char* tile : {"Level1", "Level9"}) expectLockedTileReads(levels + tile, "Lock/Icon");
  EXPECT_GE(contrast(object(levels + "Hint").get<cb::ui::Text>()->color,
                     object(levels.substr(0, levels.size() - 1)).get<cb::ui::Image>()->color),
            4.5);
  EXPECT_EQ(get(kMenu + "TopBar/Coins/Name", "text"), "COINS");

  // The first level, won as its last drop leaves it.
  ASSERT_EQ(tap(levels + "Level0")["ok"], true);
  advance(1.5);
  ASSERT_EQ(ask({{"cmd", "state"}})["scene"], "GamePlay");
  ASSERT_EQ(ask({{"cmd", "call"}, {"target", "#TaskController"}, {"op", "AfterCompleteTask"}})["ok"],
            true);
  advance(0.5);
  ASSERT_EQ(stored("currentLevel0"), 1);
  // On to the next level, and from its pause home to the menu.
  const std::string complete = get("#TaskController", "taskCompletePnl")["path"];
  ASSERT_EQ(tap(complete + "/Card/NextLevelBtn")["ok"], true);
  advance(1.5);
  for (int i = 0; i < 20 && shown("/AdViews/FullScreenAd"); ++i)
    if (tap("/AdViews/FullScreenAd/Panel/Close")["ok"] != true) advance(0.5);
  const std::string objective = get("#TaskController", "objectivePnl")["path"];
  for (int i = 0; i < 20 && !shown(objective); ++i) advance(0.5);
  ASSERT_EQ(tap(objective + "/Card/AcceptBtn")["ok"], true);
  for (int i = 0; i < 60 && !shown("/HUD/MainCanvasButtons"); ++i) advance(0.5);
  const std::string pause = get("#GamePlayController", "pausePnl")["path"];
  auto button = [&](const std::string& under, const std::string& name) {
    const json buttons = ask({{"cmd", "objects"}, {"type", "Button"}});
    for (auto& o : buttons["objects"]) {
      const std::string path = o["path"];
      if (path.starts_with(under + "/") && path.ends_with("/" + name)) return path;
    }
    return std::string();
  };
  const json paused = tap(button("/HUD", "PauseBtn"));
  ASSERT_EQ(paused["ok"], true) << paused.dump();
  advance(0.5);
  ASSERT_EQ(tap(button(pause, "HomeBtn"))["ok"], true);
  advance(1.5);
  for (int i = 0; i < 20 && shown("/AdViews/FullScreenAd"); ++i)
    if (tap("/AdViews/FullScreenAd/Panel/Close")["ok"] != true) advance(0.5);
  advance(3);  // past the loading screen
  ASSERT_EQ(ask({{"cmd", "state"}})["scene"], "MainMenu");
  toLevels();
  EXPECT_TRUE(shown(levels + "Level0/Won"));
  EXPECT_FALSE(shown(levels + "Level1/Won")) << "open, not yet won";
  EXPECT_FALSE(shown(levels + "Level1/Lock"));
  EXPECT_FALSE(overlap(rect(levels + "Level0/Won"), rect(levels + "Level0/Number")));
  expectLockedTileReads(levels + "Level2", "Lock/Icon");

  // The rider trips' selection counts the same win, and names its own balance.
  ask({{"cmd", "store.set"}, {"key", "cash"}, {"type", "int"}, {"value", 50}});
  ASSERT_EQ(ask({{"cmd", "load"}, {"scene", "levelselection"}})["ok"], true);
  advance(0.5);
  EXPECT_TRUE(shown("/Canvas/Levels/Level1/Won"));
  EXPECT_FALSE(shown("/Canvas/Levels/Level2/Won"));
  EXPECT_FALSE(shown("/Canvas/Levels/Level2/Lock"));
  expectLockedTileReads("/Canvas/Levels/Level3", "Lock/Badge");
  expectLockedTileReads("/Canvas/Levels/Level10", "Lock/Badge");
  EXPECT_EQ(get("/Canvas/Cash/Name", "text"), "CASH");
  EXPECT_EQ(get("/Canvas/Cash/CashText", "text"), "50");
  // Its subtitle on its heading plate, over the lightest sky there could be.
  const glm::vec4 plate = over(object("/Canvas/Heading").get<cb::ui::Image>()->color, glm::vec4(1));
  EXPECT_GE(contrast(object("/Canvas/Subtitle").get<cb::ui::Text>()->color, plate), 4.5);
  EXPECT_GE(contrast(object("/Canvas/Title").get<cb::ui::Text>()->color, plate), 4.5);
  // A tapped lock's notice reads on its chip too.
  ASSERT_EQ(tap("/Canvas/Levels/Level3")["ok"], true);
  advance(0.1);
  ASSERT_TRUE(shown("/Canvas/NoticeTxt"));
  ASSERT_TRUE(shown("/Canvas/NoticeTxtChip"));
  EXPECT_GE(contrast(object("/Canvas/NoticeTxt").get<cb::ui::Text>()->color,
                     over(object("/Canvas/NoticeTxtChip").get<cb::ui::Image>()->color, glm::vec4(1))),
            4.5);
  const cb::ImagePtr cashIcon = iconOf("/Canvas/Cash/Icon");

  ASSERT_EQ(ask({{"cmd", "load"}, {"scene", "MainMenu"}})["ok"], true);
  advance(1);
  EXPECT_NE(iconOf(kMenu + "TopBar/Coins/Icon"), cashIcon) << "two balances behind one icon";
}

}  // namespace
