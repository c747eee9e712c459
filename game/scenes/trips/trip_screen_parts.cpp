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
                 const std::string& subtitle, float width) {
  // The sky behind is light at the top: white text reads only on a dark heading plate, which
  // stays clear of the cash chip on the left, the round buttons on the right and, above, the
  // banner's place at the top centre.
  auto& plate = hud::element(s, canvas, "Heading", Box::at(kTop, {0, -56}, {width, 108}));
  hud::chip(plate, style::kChipSoft, 30, false).raycastTarget = false;
  hud::label(s, canvas, "Title", title, {44, style::kWhite, true},
             Box::at(kTop, {0, -60}, {width - 20, 58}));
  ui::Text& line = hud::label(s, canvas, "Subtitle", subtitle, {22, style::kWhite, false},
                              Box::at(kTop, {0, -120}, {width - 24, 34}));
  line.bestFit = true;
  line.maxSize = 22;
}

ui::Text& cashChip(cb::Scene& s, cb::SceneObject& parent) {
  return menu::balanceChip(
      s, parent, "Cash", "CashText", menu::Balance::Cash,
      Box::at(kTopLeft, {style::kMargin + 96, -style::kMargin - 36}, {220, 72}));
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
