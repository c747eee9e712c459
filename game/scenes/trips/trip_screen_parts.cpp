#include "game/scenes/trips/trip_screen_parts.hpp"

#include "engine/render/camera.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/ui/ui.hpp"

namespace game::trips {

void backdropCamera(cb::Scene& s, cb::SceneObject& root) {
  cb::RenderSettings::current() = cb::RenderSettings::sunny();
  auto& cam = s.create("Camera", &root);
  cam.tag = "MainCamera";
  cam.add<cb::Camera>()->backgroundColor = {0.16f, 0.42f, 0.70f, 1};
}

cb::SceneObject& screenCanvas(cb::Scene& s, cb::SceneObject* parent) {
  auto& canvas = s.create("Canvas", parent);
  auto* c = canvas.add<ui::Canvas>();
  c->referenceResolution = {1280, 720};
  c->matchWidthOrHeight = 0.5f;
  canvas.add<ui::RectTransform>();
  return canvas;
}

void screenTitle(cb::Scene& s, cb::SceneObject& canvas, const std::string& title,
                 const std::string& subtitle) {
  hud::label(s, canvas, "Title", title, {52, style::kWhite, true},
             Box::at(kTop, {0, -60}, {760, 70}));
  hud::label(s, canvas, "Subtitle", subtitle, {24, style::kFaint, false},
             Box::at(kTop, {0, -136}, {900, 34}));
}

ui::Text& cashChip(cb::Scene& s, cb::SceneObject& parent) {
  auto& cash =
      hud::element(s, parent, "Cash",
                   Box::at(kTopLeft, {style::kMargin + 110, -style::kMargin - 36}, {220, 72}));
  hud::chip(cash, style::kChipSoft, 36);
  hud::iconImage(s, cash, "CoinIcon", Icon::Coin, Box::at({0, 0.5f}, {40, 0}, {52, 52}),
                 style::kGold);
  return hud::label(s, cash, "CashText", "0", {36, style::kWhite, true, ui::TextAlign::MiddleLeft},
                    Box::at({0, 0.5f}, {140, 0}, {130, 60}));
}

SoundButton soundButton(cb::Scene& s, cb::SceneObject& parent, const Box& box,
                        glm::vec4 chipColour) {
  SoundButton out;
  auto& o = hud::element(s, parent, "SoundBtn", box);
  hud::chip(o, chipColour, box.size.x * 0.5f);
  auto& off = hud::element(s, o, "SoundOff", Box::fill());
  auto* offFace = off.add<ui::Image>();
  offFace->texture = hud::soundFace(false, chipColour);
  offFace->raycastTarget = false;
  // The "on" face covers the "off" face whole; its fill says which one shows.
  auto& on = hud::element(s, o, "Souns", Box::fill());
  out.souns = on.add<ui::Image>();
  out.souns->texture = hud::soundFace(true, chipColour);
  out.souns->type = ui::ImageType::Filled;
  out.souns->fillMethod = ui::FillMethod::Vertical;
  out.souns->raycastTarget = false;
  out.button = o.add<ui::Button>();
  out.button->targetGraphic = out.souns;
  out.button->pressedColor = {0.78f, 0.78f, 0.80f, 1};
  return out;
}

}  // namespace game::trips
