#include "game/scenes/level_selection_scene.hpp"

#include <string>

#include "engine/core/core.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/ui/ui.hpp"
#include "game/level/level_manager.hpp"
#include "game/menu/back_key.hpp"
#include "game/scenes/hud/hud.hpp"
#include "game/scenes/hud/hud_icons.hpp"
#include "game/scenes/hud/hud_sections.hpp"
#include "game/scenes/hud/hud_style.hpp"
#include "game/scenes/hud/hud_widgets.hpp"
#include "game/scenes/menu/loading_screen.hpp"
#include "game/ui/lock_shake.hpp"
#include "packages/ads/ad_keep_out.hpp"

namespace game {

namespace {

using namespace hud;
using namespace hud::style;
namespace ui = cb::ui;

constexpr glm::vec2 kTopLeft{0, 1}, kTop{0.5f, 1}, kMiddle{0.5f, 0.5f};
constexpr int kLevels = 10;

// One level: a card with its number, and a padlock over it while locked. The button starts
// locked (not interactable); the level manager unlocks the ones the player has reached. The
// padlock's cover takes the taps of a locked level: its lock shakes and a notice says how to open
// it.
void levelButton(cb::Scene& s, cb::SceneObject& grid, levelmanager& manager, int index) {
  const int column = index % 5, row = index / 5;
  const glm::vec2 at{(column - 2) * 200.0f, row == 0 ? 65.0f : -145.0f};
  auto& o = element(s, grid, "Level" + std::to_string(index + 1), Box::at(kMiddle, at, {168, 176}));
  ui::Image& face = chip(o, kCard, kCardRadius);
  auto* b = o.add<ui::Button>();
  b->targetGraphic = &face;
  b->interactable = false;
  b->onClick.addPersistent(&manager, "levelsselectbtn", index);
  label(s, o, "Number", std::to_string(index + 1), {72, kInk, true},
        Box::at(kMiddle, {0, 14}, {160, 90}));
  label(s, o, "Caption", "Level", {24, kMuted, false}, Box::at(kMiddle, {0, -52}, {160, 32}));

  auto& lock = element(s, o, "Lock", Box::fill());
  auto* lockButton = lock.add<ui::Button>();
  lockButton->targetGraphic =
      &chip(lock, glm::vec4(0.10f, 0.14f, 0.22f, 0.55f), kCardRadius, false);
  lockButton->onClick.addPersistent(&manager, "lockedlevelbtn", index);
  auto& badge = element(s, lock, "Badge", Box::at({1, 1}, {-10, -10}, {60, 60}));
  chip(badge, kChip, 30, false);
  iconImage(s, badge, "Padlock", Icon::Lock, Box::at(kMiddle, {0, 0}, {40, 40}), kWhite);
  badge.add<LockShake>();
  // The first level is always open: nothing has to be won to play it.
  if (index == 0) {
    b->interactable = true;
    lock.setActive(false);
  }

  manager.levelsbtn.push_back(b);
  manager.lokediamges.push_back(&lock);
}

// The banners leave free the level tiles and the buttons, and the title the screen opens with.
void leaveRoomForAds(cb::SceneObject& canvas) {
  cb::keepFreeOfAds(canvas, cb::AdKeepOut::Cover::Buttons);
  if (auto* title = canvas.find("Title")) cb::keepFreeOfAds(*title);
}

}  // namespace

void buildLevelSelection(cb::Scene& s) {
  cb::RenderSettings::current() = cb::RenderSettings::sunny();
  auto& root = s.create("LevelSelection");
  auto* manager = root.add<levelmanager>();
  auto& cam = s.create("Camera", &root);
  cam.add<cb::Camera>()->backgroundColor = {0.16f, 0.42f, 0.70f, 1};

  auto& canvas = s.create("Canvas");
  auto* c = canvas.add<ui::Canvas>();
  c->referenceResolution = {1280, 720};
  c->matchWidthOrHeight = 0.5f;
  canvas.add<ui::RectTransform>();

  // A soft band behind the grid, so the cards stand out from the sky colour.
  auto& band = element(s, canvas, "Band", Box::at(kMiddle, {0, -40}, {1100, 470}));
  chip(band, glm::vec4(1, 1, 1, 0.12f), 40, false);

  label(s, canvas, "Title", "Select Level", {52, kWhite, true}, Box::at(kTop, {0, -60}, {700, 70}));
  label(s, canvas, "Subtitle", "Pick up the rider and drop them at their stop", {24, kFaint, false},
        Box::at(kTop, {0, -112}, {900, 34}));

  auto& cash =
      element(s, canvas, "Cash", Box::at(kTopLeft, {kMargin + 110, -kMargin - 36}, {220, 72}));
  chip(cash, kChipSoft, 36);
  iconImage(s, cash, "CoinIcon", Icon::Coin, Box::at({0, 0.5f}, {40, 0}, {52, 52}), kGold);
  manager->cashtext =
      &label(s, cash, "CashText", "0", {36, kWhite, true, ui::TextAlign::MiddleLeft},
             Box::at({0, 0.5f}, {140, 0}, {130, 60}));

  ui::Button& back = roundButton(s, canvas, "BackBtn", Icon::Home,
                                 Box::at({1, 1}, {-kMargin - 36, -kMargin - 36}, {72, 72}), kChip);
  back.onClick.addPersistent(manager, "garagemenu");

  auto& grid = element(s, canvas, "Levels", Box::fill());
  for (int i = 0; i < kLevels; ++i) levelButton(s, grid, *manager, i);

  manager->noticeTxt = &label(s, canvas, "NoticeTxt", "", {26, kWhite, true},
                              Box::at({0.5f, 0}, {0, 40}, {760, 56}));
  manager->noticeTxt->object().setActive(false);

  menu::LoadingScreen loading = menu::buildLoadingScreen(s, root);
  loading.panel->setActive(false);
  manager->loadingpanel = loading.panel;
  addBackKey(root, *manager, "garagemenu").blockedWhileShown = {manager->loadingpanel};
  leaveRoomForAds(canvas);
}

}  // namespace game
