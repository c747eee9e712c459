#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/core.hpp"
#include "engine/render/mesh_renderer.hpp"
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

}  // namespace
