#pragma once
// The builders of the main menu scene, one per panel or group of small panels. Each makes its
// objects under the canvas given and sets the MainMenuController fields that name them, and wires
// its buttons to the controller's operations.

#include "engine/core/scene.hpp"
#include "engine/render/image.hpp"
#include "game/menu/main_menu_controller.hpp"

namespace game::menu {

inline constexpr int kMenuLevelCount = 10;
inline constexpr const char* kBusTitles[] = {"CITY BUS", "SCHOOL BUS", "COACH"};

// The caption, the exit/back button and the coin balance, over every panel.
void buildTopBar(cb::Scene& s, cb::SceneObject& canvas, MainMenuController& c);
void buildMainMenuPanel(cb::Scene& s, cb::SceneObject& canvas, MainMenuController& c);
void buildModePanel(cb::Scene& s, cb::SceneObject& canvas, MainMenuController& c);
// The level selection and the day/night panel it opens.
void buildLevelPanel(cb::Scene& s, cb::SceneObject& canvas, MainMenuController& c);
void buildWeatherPanel(cb::Scene& s, cb::SceneObject& canvas, MainMenuController& c);
void buildSettingsPanel(cb::Scene& s, cb::SceneObject& canvas, MainMenuController& c);
// The exit confirmation, rate-us, info and the first start's privacy notice.
void buildDialogs(cb::Scene& s, cb::SceneObject& canvas, MainMenuController& c);
void buildLoadingPanel(cb::Scene& s, cb::SceneObject& canvas, MainMenuController& c);
// The garage's controls on the second UI layer: bars, colour buttons, price, select/buy.
void buildGaragePanel(cb::Scene& s, cb::SceneObject& canvas, MainMenuController& c);
// The turntable in front of the menu camera with the three buses on it, and busesModels.
void buildGarageStage(cb::Scene& s, cb::SceneObject& root, MainMenuController& c);
// A bus photographed in a booth of its own into a picture for the mode cards; the camera object
// is switched on only while the picture is on screen.
struct BusPortrait {
  cb::ImagePtr picture;
  cb::SceneObject* camera = nullptr;
};
BusPortrait buildBusPortrait(cb::Scene& s, int bus);
// A ripple where a finger lifts, anywhere on the menu.
void buildTouchEffects(cb::Scene& s, cb::SceneObject& canvas);

}  // namespace game::menu
