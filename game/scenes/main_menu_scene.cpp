#include "game/scenes/main_menu_scene.hpp"

#include "engine/core/core.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/ui/ui.hpp"
#include "game/scenes/promo/promo_panel.hpp"
#include "game/services/game_services.hpp"
#include "game/state/game_manager.hpp"
#include "game/state/volume_settings.hpp"

namespace game {

namespace {

namespace ui = cb::ui;

// Until the front end arrives: a title and one button that starts driving. Like the menu it
// stands for, it fills the game state's volumes from the store before the sound player starts.
struct MenuStart : cb::Behaviour {
  std::string target = "levelselection";
  void awake() override {
    GameManager::Instance()->soundVolume = storedSoundVolume();
    GameManager::Instance()->musicVolume = storedMusicVolume();
  }
  void play() { engine().loadScene(target); }
  void describe(cb::Fields& f) override { f.field("target", target); }
  void operations(cb::Operations& ops) override { ops.add("play", &MenuStart::play); }
};

}  // namespace

void buildMainMenu(cb::Scene& s) {
  cb::RenderSettings::current() = cb::RenderSettings::sunny();
  auto& root = s.create("MainMenu");
  auto* start = root.add<MenuStart>();
  // The first scene carries the services that then survive every load.
  addFirstSceneServices(s);
  auto& cam = s.create("Camera", &root);
  cam.add<cb::Camera>();

  auto& canvas = s.create("Canvas", &root);
  canvas.add<ui::Canvas>();
  canvas.add<ui::RectTransform>();

  auto& title = s.create("Title", &canvas);
  auto* tr = title.add<ui::RectTransform>();
  tr->anchoredPosition = {0, 120};
  tr->sizeDelta = {900, 120};
  auto* tt = title.add<ui::Text>();
  tt->text = "City Bus";
  tt->fontSize = 96;
  tt->bold = true;
  tt->alignment = ui::TextAlign::MiddleCenter;
  tt->color = {1, 1, 1, 1};

  auto& button = s.create("PlayButton", &canvas);
  auto* br = button.add<ui::RectTransform>();
  br->anchoredPosition = {0, -60};
  br->sizeDelta = {320, 96};
  auto* bi = button.add<ui::Image>();
  bi->color = {0.98f, 0.55f, 0.12f, 1};
  bi->cornerRadius = 22;
  bi->shadow = true;
  auto* b = button.add<ui::Button>();
  b->targetGraphic = bi;
  b->onClick.addPersistent(start, "play");
  auto& label = s.create("Text", &button);
  label.add<ui::RectTransform>()->stretch();
  auto* lt = label.add<ui::Text>();
  lt->text = "Drive";
  lt->fontSize = 44;
  lt->bold = true;
  lt->alignment = ui::TextAlign::MiddleCenter;
  lt->color = {1, 1, 1, 1};
  buildPromotionPanel(s, canvas);
}

}  // namespace game
