#include "game/scenes/menu/menu_parts.hpp"
#include "game/scenes/menu/menu_widgets.hpp"
#include "game/ui/fun_object_set_active.hpp"
#include "game/ui/lock_shake.hpp"

namespace game::menu {

void buildLevelPanel(cb::Scene& s, cb::SceneObject& canvas, MainMenuController& c) {
  // Shown and hidden without triggers: no animator, the grid simply stands.
  MenuPanel p = menuPanel(s, canvas, "LevelSelection", {0, 0}, false, true);
  c.levelSelection = p.root;
  auto& sheet = card(s, *p.body, "Card", Box::at({0.5f, 0.5f}, {0, -36}, {1040, 520}));
  hud::label(s, sheet, "Heading", "Pick a trip", {34, style::kInk, true, ui::TextAlign::MiddleLeft},
             Box::at({0, 1}, {40, -22}, {500, 56}, {0, 1}));
  hud::label(s, sheet, "Hint", "Win a trip to open the next one",
             {22, kSubtleInk, false, ui::TextAlign::MiddleLeft},
             Box::at({0, 1}, {40, -70}, {500, 34}, {0, 1}));
  // The time of day is chosen here, before the trip.
  ui::Button& weather =
      hud::pillButton(s, sheet, "WeatherBtn", "DAY / NIGHT",
                      Box::at({1, 1}, {-32, -28}, {280, 72}, {1, 1}), PillKind::Secondary);
  menuIconImage(s, weather.object(), "Sun", MenuIcon::Sun,
                Box::at({0, 0.5f}, {22, 0}, {40, 40}, {0, 0.5f}), style::kAccent);
  if (auto* text = weather.object().find("Text")) {
    auto* rt = text->get<ui::RectTransform>();
    rt->anchoredPosition = {24, 0};
    rt->sizeDelta = {-96, 0};
  }
  wire(&weather, &c, "openWeatherSelectionPanel");

  const glm::vec2 tile{168, 160};
  for (int level = 0; level < kMenuLevelCount; ++level) {
    const int col = level % 5, row = level / 5;
    const glm::vec2 at{40 + col * (tile.x + 24), -128 - row * (tile.y + 24)};
    auto& o =
        hud::element(s, sheet, "Level" + std::to_string(level), Box::at({0, 1}, at, tile, {0, 1}));
    auto& face = hud::chip(o, style::kCardBand, 24);
    auto* button = o.add<ui::Button>();
    button->targetGraphic = &face;
    button->disabledColor = {0.80f, 0.82f, 0.86f, 1};
    wire(button, &c, "levelsBtnAction", level);
    c.levelBtns.push_back(button);
    // The open level's picture, a flag; a locked level shows its padlock in the flag's place, so
    // the number below stays in plain sight, and a won level a tick beside the number.
    c.levelBtnImages.push_back(&hud::iconImage(s, o, "Image", Icon::Flag,
                                               Box::at({0.5f, 1}, {0, -14}, {84, 84}, {0.5f, 1}),
                                               style::kAccent));
    hud::label(s, o, "Number", std::to_string(level + 1), {40, style::kInk, true},
               Box::at({0.5f, 0}, {0, 8}, {60, 52}, {0.5f, 0}));
    auto& won = badge(s, o, "Won", Icon::Check, Box::at({1, 0}, {-8, 12}, {46, 46}, {1, 0}),
                      kWonGreen);
    won.setActive(false);
    c.levelWonImgs.push_back(&won);
    auto& lock = hud::element(s, o, "Lock", Box::fill());
    // The locked level's cover takes its taps (the level's own button is off meanwhile); it is
    // clear, so the greyed tile and its number show through.
    auto* lockButton = lock.add<ui::Button>();
    lockButton->targetGraphic = &hud::chip(lock, glm::vec4(1, 1, 1, 0), 24, false);
    wire(lockButton, &c, "lockedLevelBtnAction", level);
    badge(s, lock, "Icon", Icon::Lock, Box::at({0.5f, 1}, {0, -20}, {72, 72}, {0.5f, 1}),
          style::kChip)
        .add<LockShake>();
    c.lockLevelImgs.push_back(&lock);
  }
}

void buildWeatherPanel(cb::Scene& s, cb::SceneObject& canvas, MainMenuController& c) {
  MenuPanel p = menuPanel(s, canvas, "WeatherSelection", {0, -80}, true, true);
  c.weatherSelectionPnl = p.root;
  auto& sheet = card(s, *p.body, "Card", Box::at({0.5f, 0.5f}, {0, -20}, {760, 470}));
  hud::label(s, sheet, "Heading", "When do you drive?", {36, style::kInk, true},
             Box::at({0.5f, 1}, {0, -24}, {700, 56}, {0.5f, 1}));
  struct Sky {
    const char* name;
    const char* line;
    MenuIcon icon;
    glm::vec4 ground, ink;
  };
  const Sky skies[] = {
      {"DAY", "Clear streets, bright sun", MenuIcon::Sun, {0.55f, 0.78f, 0.98f, 1}, style::kGold},
      {"NIGHT",
       "Street lamps and lit windows",
       MenuIcon::Moon,
       {0.12f, 0.16f, 0.32f, 1},
       {0.92f, 0.94f, 1, 1}}};
  for (int i = 0; i < 2; ++i) {
    const Sky& sky = skies[i];
    auto& o = hud::element(s, sheet, sky.name,
                           Box::at({0.5f, 1}, {(i * 2 - 1) * 176.0f, -100}, {320, 230}, {0.5f, 1}));
    // The highlight: an accent frame round the chosen one.
    auto& highlight = hud::element(s, o, "Selected", Box::fill(glm::vec4(-8)));
    hud::chip(highlight, style::kAccent, 30, false).raycastTarget = false;
    c.weatherSelectedImages.push_back(&highlight);
    auto& face = hud::element(s, o, "Face", Box::fill());
    ui::Image& bg = hud::chip(face, sky.ground, 24, false);
    menuIconImage(s, face, "Icon", sky.icon, Box::at({0.5f, 1}, {0, -18}, {110, 110}, {0.5f, 1}),
                  sky.ink);
    hud::label(s, face, "Name", sky.name, {34, i == 0 ? style::kInk : style::kWhite, true},
               Box::at({0.5f, 0}, {0, 52}, {300, 46}, {0.5f, 0}));
    hud::label(s, face, "Line", sky.line, {20, i == 0 ? style::kInk : style::kFaint, false},
               Box::at({0.5f, 0}, {0, 18}, {300, 32}, {0.5f, 0}));
    auto* button = o.add<ui::Button>();
    button->targetGraphic = &bg;
    wire(button, &c, "selectWeatherButtonAction", i);
  }
  // Done takes the player back to the trips; the trip tapped next is driven in the chosen light.
  // (afterWeatherSelection would load the last stored trip, which may not be one of this mode's.)
  const Icon check = Icon::Check;
  ui::Button& done =
      hud::pillButton(s, sheet, "ConfirmBtn", "DONE",
                      Box::at({0.5f, 0}, {0, 28}, {320, 84}, {0.5f, 0}), PillKind::Primary, &check);
  done.onClick.addPersistent(p.root->add<FunObjectSetActive>(), "SetActiveFalse");
}

}  // namespace game::menu
