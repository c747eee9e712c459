#include "game/scenes/level_selection_scene.hpp"

#include <string>

#include "engine/core/core.hpp"
#include "engine/ui/ui.hpp"
#include "game/level/level_manager.hpp"
#include "game/menu/back_key.hpp"
#include "game/scenes/hud/hud.hpp"
#include "game/scenes/hud/hud_icons.hpp"
#include "game/scenes/hud/hud_sections.hpp"
#include "game/scenes/hud/hud_style.hpp"
#include "game/scenes/hud/hud_widgets.hpp"
#include "game/scenes/menu/loading_screen.hpp"
#include "game/scenes/menu/menu_widgets.hpp"
#include "game/scenes/trips/trip_screen_parts.hpp"
#include "game/ui/lock_shake.hpp"
#include "packages/ads/ad_keep_out.hpp"

namespace game {

namespace {

using namespace hud;
using namespace hud::style;
namespace ui = cb::ui;

constexpr glm::vec2 kTop{0.5f, 1}, kMiddle{0.5f, 0.5f};
constexpr int kLevels = 10;

// One level: a card with "Level" over its number and, under the number, the level's state: a
// padlock while locked, a tick once won, nothing while it waits to be won. The button starts
// locked (not interactable); the level manager unlocks the ones the player has reached. The
// locked card's clear cover takes its taps: its padlock shakes and a notice says how to open it.
void levelButton(cb::Scene& s, cb::SceneObject& grid, levelmanager& manager, int index) {
  const int column = index % 5, row = index / 5;
  const glm::vec2 at{(column - 2) * 200.0f, row == 0 ? 65.0f : -145.0f};
  auto& o = element(s, grid, "Level" + std::to_string(index + 1), Box::at(kMiddle, at, {168, 176}));
  ui::Image& face = chip(o, kCard, kCardRadius);
  auto* b = o.add<ui::Button>();
  b->targetGraphic = &face;
  b->disabledColor = {0.80f, 0.82f, 0.86f, 1};
  b->interactable = false;
  b->onClick.addPersistent(&manager, "levelsselectbtn", index);
  label(s, o, "Caption", "Level", {22, menu::kSubtleInk, false},
        Box::at(kTop, {0, -12}, {140, 28}));
  label(s, o, "Number", std::to_string(index + 1), {64, kInk, true},
        Box::at(kMiddle, {0, 10}, {120, 70}));
  const Box slot = Box::at({0.5f, 0}, {0, 12}, {48, 48}, {0.5f, 0});
  auto& won = menu::badge(s, o, "Won", Icon::Check, slot, menu::kWonGreen);
  won.setActive(false);

  auto& lock = element(s, o, "Lock", Box::fill());
  auto* lockButton = lock.add<ui::Button>();
  lockButton->targetGraphic = &chip(lock, glm::vec4(1, 1, 1, 0), kCardRadius, false);
  lockButton->onClick.addPersistent(&manager, "lockedlevelbtn", index);
  menu::badge(s, lock, "Badge", Icon::Lock, slot, kChip).add<LockShake>();
  // The first level is always open: nothing has to be won to play it.
  if (index == 0) {
    b->interactable = true;
    lock.setActive(false);
  }

  manager.levelsbtn.push_back(b);
  manager.lokediamges.push_back(&lock);
  manager.wonmarks.push_back(&won);
}

// The banners leave free the level tiles and the buttons, and the heading the screen opens with.
void leaveRoomForAds(cb::SceneObject& canvas) {
  cb::keepFreeOfAds(canvas, cb::AdKeepOut::Cover::Buttons);
  for (const char* name : {"Title", "Heading"})
    if (auto* o = canvas.find(name)) cb::keepFreeOfAds(*o);
}

}  // namespace

void buildLevelSelection(cb::Scene& s) {
  auto& root = s.create("LevelSelection");
  auto* manager = root.add<levelmanager>();
  trips::backdropCamera(s, root);
  auto& canvas = trips::screenCanvas(s);

  // A soft band behind the grid, so the cards stand out from the sky colour.
  auto& band = element(s, canvas, "Band", Box::at(kMiddle, {0, -40}, {1100, 470}));
  chip(band, glm::vec4(1, 1, 1, 0.12f), 40, false);

  trips::screenTitle(s, canvas, "Select Level", "Pick up the rider and drop them at their stop");
  manager->cashtext = &trips::cashChip(s, canvas);

  // Back leads to the car screen, one step back, so it shows the back arrow rather than a house.
  ui::Button& back =
      menu::roundMenuButton(s, canvas, "BackBtn", menu::MenuIcon::Back,
                            Box::at({1, 1}, {-kMargin - 36, -kMargin - 36}, {72, 72}), kChip);
  back.onClick.addPersistent(manager, "garagemenu");

  auto& grid = element(s, canvas, "Levels", Box::fill());
  for (int i = 0; i < kLevels; ++i) levelButton(s, grid, *manager, i);

  // The notice on its own dark chip: the sky at the foot of the screen is pale.
  manager->noticeTxt = &menu::noticeLabel(s, canvas, "NoticeTxt", "",
                                          Box::at({0.5f, 0}, {0, 40}, {760, 56}), kChipSoft);

  menu::LoadingScreen loading = menu::buildLoadingScreen(s, root);
  loading.panel->setActive(false);
  manager->loadingpanel = loading.panel;
  addBackKey(root, *manager, "garagemenu").blockedWhileShown = {manager->loadingpanel};
  leaveRoomForAds(canvas);
}

}  // namespace game
