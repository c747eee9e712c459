#include "game/scenes/main_menu_scene.hpp"

#include "engine/core/core.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/ui/ui.hpp"
#include "game/menu/main_menu_controller.hpp"
#include "game/scenes/menu/menu_parts.hpp"
#include "game/scenes/promo/promo_panel.hpp"
#include "game/services/game_services.hpp"
#include "packages/ads/ad_keep_out.hpp"

namespace game {

namespace {

// The showroom's light: a warm key from the front left over a cool, soft fill.
cb::RenderSettings showroom() {
  cb::RenderSettings r = cb::RenderSettings::sunny();
  r.sunDirection = glm::normalize(glm::vec3(0.45f, -0.75f, 0.5f));
  r.sunColor = {0.62f, 0.58f, 0.52f};
  r.ambientColor = {0.46f, 0.50f, 0.60f};
  r.fogMode = cb::FogMode::Linear;
  r.fogColor = {0.10f, 0.13f, 0.20f};
  r.fogStart = 30;
  r.fogEnd = 70;
  r.skyTopColor = {0.06f, 0.08f, 0.14f};
  r.skyHorizonColor = {0.16f, 0.20f, 0.30f};
  return r;
}

cb::ui::Canvas& canvas(cb::Scene& s, cb::SceneObject& root, const char* name, int order) {
  auto& o = s.create(name, &root);
  auto* c = o.add<cb::ui::Canvas>();
  c->sortingOrder = order;
  o.add<cb::ui::RectTransform>();
  return *c;
}

}  // namespace

void buildMainMenu(cb::Scene& s) {
  cb::RenderSettings::current() = showroom();
  auto& root = s.create("MainMenu");
  auto* c = root.add<MainMenuController>();
  // The first scene carries the services that then survive every load.
  addFirstSceneServices(s);

  // The menu camera looks at the garage's turntable; the bus stands right of the menu's buttons.
  auto& cam = s.create("Main Camera", &root);
  cam.tag = "MainCamera";
  cam.setPosition({-4.5f, 5.2f, -17.5f});
  cam.lookAt({-3.2f, 1.6f, 0});
  auto* camera = cam.add<cb::Camera>();
  camera->fieldOfView = 42;
  camera->farClipPlane = 200;
  menu::buildGarageStage(s, root, *c);

  // The main layer in front, the garage's layer behind it until the garage is presented.
  cb::ui::Canvas& main = canvas(s, root, "MainCanvas", 1);
  cb::ui::Canvas& garage = canvas(s, root, "CameraRotateCanvas", 0);
  c->mainCanvas = &main;
  c->cameraRotateCanvas = &garage;
  menu::buildMainMenuPanel(s, main.object(), *c);
  buildPromotionPanel(s, *c->mainMenu.get());
  menu::buildModePanel(s, main.object(), *c);
  menu::buildLevelPanel(s, main.object(), *c);
  menu::buildTopBar(s, main.object(), *c);
  menu::buildWeatherPanel(s, main.object(), *c);
  menu::buildSettingsPanel(s, main.object(), *c);
  menu::buildDialogs(s, main.object(), *c);
  menu::buildLoadingPanel(s, main.object(), *c);
  menu::buildTouchEffects(s, main.object());
  menu::buildGaragePanel(s, garage.object(), *c);
  // The banners leave every button of the menu and the garage free.
  cb::keepFreeOfAds(root, cb::AdKeepOut::Cover::Buttons);
}

}  // namespace game
