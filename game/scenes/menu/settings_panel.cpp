/*
 * Builds the settings panel: a card with two volume sliders and a save button. Each row assembles
 * its slider from a track, a fill and a handle, then hands the slider back so that the panel can
 * store it on the controller and attach the change handler. Both sliders call the same controller
 * method, and saving is a separate call from the button.
 */
#include "game/scenes/menu/menu_parts.hpp"
#include "game/scenes/menu/menu_widgets.hpp"

namespace game::menu {

namespace {

// A volume row: its icon, its name and a slider with a round handle.
ui::Slider& volumeRow(cb::Scene& s, cb::SceneObject& parent, std::string name, const char* caption,
                      MenuIcon icon, float y) {
  auto& row =
      hud::element(s, parent, name + "Row", Box::at({0.5f, 1}, {0, y}, {600, 96}, {0.5f, 1}));
  auto& badge = hud::element(s, row, "Badge", Box::at({0, 0.5f}, {0, 0}, {72, 72}, {0, 0.5f}));
  hud::chip(badge, style::kCardBand, 36, false);
  menuIconImage(s, badge, "Icon", icon, Box::fill(glm::vec4(14)), style::kInk);
  hud::label(s, row, "Name", caption, {26, style::kInk, true, ui::TextAlign::MiddleLeft},
             Box::at({0, 1}, {92, 0}, {300, 40}, {0, 1}));
  // The slider is a direct child of the row, beside the badge; the sound row's icon swap relies on
  // this when it goes through the slider's parent.
  auto& o = hud::element(s, row, std::move(name), Box::at({0, 0}, {92, 6}, {500, 48}, {0, 0}));
  auto* slider = o.add<ui::Slider>();
  // Insets of 16 above and below leave a bar 16 high in the 48 high slider, so a radius of 8
  // rounds its ends. The slider keeps its full height as room for the handle.
  auto& track = hud::element(s, o, "Track", Box::fill({0, 16, 0, 16}));
  hud::chip(track, {0.86f, 0.88f, 0.92f, 1}, 8, false);
  auto& fillArea = hud::element(s, o, "FillArea", Box::fill({0, 16, 0, 16}));
  auto& fill = hud::element(s, fillArea, "Fill", Box::fill());
  hud::chip(fill, style::kAccent, 8, false).raycastTarget = false;
  // The side insets of 22 shorten the handle's travel from 500 to 456, which keeps it from hanging
  // half its width over the ends.
  auto& handleArea = hud::element(s, o, "HandleArea", Box::fill({22, 0, 22, 0}));
  auto& handle = hud::element(s, handleArea, "Handle", Box::at({0, 0.5f}, {0, 0}, {48, 48}));
  hud::chip(handle, style::kWhite, 24);
  slider->fillRect = fill.get<ui::RectTransform>();
  slider->handleRect = handle.get<ui::RectTransform>();
  slider->targetGraphic = handle.get<ui::Image>();
  // Sets the starting position without raising a change, so building the panel does not count as
  // the player moving a slider.
  slider->setValueWithoutNotify(1);
  return *slider;
}

}  // namespace

void buildSettingsPanel(cb::Scene& s, cb::SceneObject& canvas, MainMenuController& c) {
  MenuPanel p = menuPanel(s, canvas, "SettingPnl", {0, -80}, true, true);
  c.settingPnl = p.root;
  auto& sheet = card(s, *p.body, "Card", Box::at({0.5f, 0.5f}, {0, -20}, {700, 440}));
  menuIconImage(s, sheet, "Gear", MenuIcon::Gear, Box::at({0, 1}, {40, -28}, {52, 52}, {0, 1}),
                style::kAccent);
  hud::label(s, sheet, "Heading", "Settings", {36, style::kInk, true, ui::TextAlign::MiddleLeft},
             Box::at({0, 1}, {104, -26}, {400, 56}, {0, 1}));
  ui::Slider& music = volumeRow(s, sheet, "MusicSlider", "Music", MenuIcon::Music, -110);
  // The gear is a placeholder, since the menu's own icons have no speaker; the HUD's sound icon
  // replaces it just below.
  ui::Slider& sound = volumeRow(s, sheet, "SoundSlider", "Sound effects", MenuIcon::Gear, -220);
  if (auto* icon = sound.object().parent()->find("Badge/Icon"))
    icon->get<ui::Image>()->texture = hud::icon(Icon::SoundOn, 128);
  c.musicSlider = &music;
  c.soundSlider = &sound;
  music.onValueChanged.addPersistent(&c, "OnsettingChange");
  sound.onValueChanged.addPersistent(&c, "OnsettingChange");
  // `pillButton` takes its icon by pointer, so the value needs a variable to point at.
  const Icon check = Icon::Check;
  ui::Button& save =
      hud::pillButton(s, sheet, "SaveBtn", "SAVE",
                      Box::at({0.5f, 0}, {0, 30}, {300, 84}, {0.5f, 0}), PillKind::Primary, &check);
  wire(&save, &c, "settingSaveBtnAction");
}

}  // namespace game::menu
