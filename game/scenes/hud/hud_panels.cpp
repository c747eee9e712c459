// Pause, fuel, loading and the fade over everything.

#include "engine/anim/clip_builder.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/scenes/hud/hud_loading_bar.hpp"
#include "game/scenes/hud/hud_sections.hpp"
#include "game/scenes/hud/hud_style.hpp"
#include "game/scenes/hud/hud_widgets.hpp"

namespace game::hud {

namespace {
using namespace style;
constexpr glm::vec2 kTop{0.5f, 1}, kBottom{0.5f, 0}, kMiddle{0.5f, 0.5f};
// The loading panel's layer is drawn this far above the HUD's, over everything of the level.
constexpr int kLoadingLayerAbove = 20;

// A round button with its caption under it.
ui::Button& captioned(cb::Scene& s, cb::SceneObject& card, std::string name, Icon which,
                      std::string caption, float x, float y) {
  auto& b = roundButton(s, card, name, which, Box::at(kTop, {x, y}, {88, 88}), kSecondary, kInk);
  label(s, card, name + "Caption", std::move(caption), {20, kMuted, true},
        Box::at(kTop, {x, y - 94}, {150, 28}));
  return b;
}

// A tall offer tile: a heading, an icon and a price.
ui::Button& offer(cb::Scene& s, cb::SceneObject& card, std::string name, Icon which,
                  std::string price, float x, bool primary) {
  auto& o = element(s, card, std::move(name), Box::at(kTop, {x, -236}, {236, 150}));
  auto& bg = chip(o, primary ? kAccent : kSecondary, 22, primary);
  const glm::vec4 ink = primary ? kWhite : kInk;
  label(s, o, "Heading", "Half tank", {26, ink, true}, Box::at(kTop, {0, -14}, {220, 34}));
  iconImage(s, o, "Icon", which, Box::at(kMiddle, {0, -4}, {46, 46}),
            primary && which != Icon::Coin ? ink : glm::vec4(1));
  label(s, o, "Price", std::move(price), {28, ink, true}, Box::at(kBottom, {0, 12}, {220, 36}));
  auto* b = o.add<ui::Button>();
  b->targetGraphic = &bg;
  b->pressedColor = {0.78f, 0.78f, 0.80f, 1};
  return *b;
}
}  // namespace

void buildFuelPanel(cb::Scene& s, cb::SceneObject& canvas, HudObjects& h) {
  Panel p = modalPanel(s, canvas, "FuelPanel", {580, 500});
  cb::SceneObject& card = *p.card;
  iconImage(s, card, "Icon", Icon::Fuel, Box::at(kTop, {0, -24}, {64, 64}), kAccent);
  label(s, card, "Title", "Low on fuel", {40, kInk, true}, Box::at(kTop, {0, -92}, {500, 52}));
  auto& balance = element(s, card, "Balance", Box::at(kTop, {0, -152}, {190, 52}));
  chip(balance, kCardBand, 26, false).raycastTarget = false;
  iconImage(s, balance, "Coin", Icon::Coin, Box::at({0, 0.5f}, {10, 0}, {38, 38}));
  h.fuelPnlCoinTxt = &label(s, balance, "FuelPnlCoinTxt", "0",
                            {28, kInk, true, ui::TextAlign::MiddleLeft}, Box::fill({58, 0, 12, 0}));
  h.fuelCoinsBtn = &offer(s, card, "CoinsOffer", Icon::Coin, "150", -126, true);
  h.fuelVideoBtn = &offer(s, card, "VideoOffer", Icon::Video, "Watch video", 126, false);
  h.fuelCloseBtn = &roundButton(s, card, "CloseBtn", Icon::Close,
                                Box::at({1, 1}, {-16, -16}, {56, 56}), kSecondary, kInk);
  buildFuelPanelCoinsVideo(s, card, h);
  p.root->setActive(false);
  h.fuelPnl = p.root;
}

// Under the offers, for a player short of coins: a video for 150 coins.
void buildFuelPanelCoinsVideo(cb::Scene& s, cb::SceneObject& card, HudObjects& h) {
  const Icon video = Icon::Video;
  h.fuelCoinsVideoBtn =
      &pillButton(s, card, "CoinsVideoBtn", "Watch a video: +150 coins",
                  Box::at(kBottom, {0, 22}, {420, 60}), PillKind::Secondary, &video);
}

void buildPausePanel(cb::Scene& s, cb::SceneObject& canvas, HudObjects& h) {
  Panel p = modalPanel(s, canvas, "PausePanel", {540, 420});
  cb::SceneObject& card = *p.card;
  label(s, card, "Title", "Paused", {46, kInk, true}, Box::at(kTop, {0, -30}, {460, 58}));
  const Icon play = Icon::Play;
  h.resumeBtn = &pillButton(s, card, "ResumeBtn", "Resume", Box::at(kTop, {0, -110}, {340, 80}),
                            PillKind::Primary, &play);
  h.restartBtn = &captioned(s, card, "RestartBtn", Icon::Restart, "Restart", -150, -224);
  h.nextLevelBtn = &captioned(s, card, "NextLevelBtn", Icon::Next, "Next level", 0, -224);
  h.homeBtn = &captioned(s, card, "HomeBtn", Icon::Home, "Home", 150, -224);
  p.root->setActive(false);
  h.pausePnl = p.root;
}

void buildLoadingPanel(cb::Scene& s, cb::SceneObject& canvas, HudObjects& h) {
  // A layer of its own over the HUD: a way out of the level loads the next scene behind it, and
  // it alone stays on screen (and updated) while the level goes and the next scene is built.
  auto& layer = s.create("HUDLoading");
  auto* c = layer.add<ui::Canvas>();
  if (const auto* hudCanvas = canvas.get<ui::Canvas>()) {
    c->sortingOrder = hudCanvas->sortingOrder + kLoadingLayerAbove;
    c->referenceResolution = hudCanvas->referenceResolution;
    c->matchWidthOrHeight = hudCanvas->matchWidthOrHeight;
  }
  layer.add<ui::RectTransform>();

  auto& panel = element(s, layer, "LoadingPanel", Box::fill());
  panel.add<ui::Image>()->color = kChip;
  panel.add<ui::CanvasGroup>();
  // Between the scenes no camera of theirs is there: this one clears the window and draws
  // nothing, under whatever scene camera there is.
  auto* clear = panel.add<cb::Camera>();
  clear->clearFlags = cb::CameraClear::SolidColor;
  clear->backgroundColor = kChip;
  clear->cullingMask = 0;
  clear->depth = -100;
  iconImage(s, panel, "Bus", Icon::Bus, Box::at(kMiddle, {0, 80}, {132, 132}), kAccent);
  label(s, panel, "Title", "Loading", {44, kWhite, true}, Box::at(kMiddle, {0, -20}, {600, 60}));
  auto& track = element(s, panel, "Bar", Box::at(kMiddle, {0, -84}, {440, 18}));
  chip(track, kTrack, 9, false);
  auto& fill = element(s, track, "Fill", Box{{0, 0}, {0.04f, 1}, {0, 0.5f}, {0, 0}, {0, 0}});
  auto& bar = chip(fill, kAccent, 9, false);
  h.loadingBar = &bar;
  auto* follow = track.add<HudLoadingBar>();
  follow->fill = fill.get<ui::RectTransform>();
  follow->empty = 0.04f;
  label(s, panel, "Tip", "Tip: stop fully inside the bay and the riders walk to the door",
        {22, kFaint, false}, Box::at(kMiddle, {0, -140}, {900, 32}));

  const float in = 0.15f, out = 0.25f;
  cb::ClipPtr enter = cb::ClipBuilder("in", in).curve("", "CanvasGroup", "alpha", {{0, 0}, {in, 1}});
  cb::ClipPtr leave =
      cb::ClipBuilder("out", out).curve("", "CanvasGroup", "alpha", {{0, 1}, {out, 0}});
  panel.add<cb::Animator>(enteringController(enter, leave, "Loading"),
                          cb::AnimatorUpdateMode::RealTime);
  panel.setActive(false);
  h.loadingPnl = &panel;
}

void buildFadeImage(cb::Scene& s, cb::SceneObject& canvas, HudObjects& h) {
  auto& fade = element(s, canvas, "FadeImage", Box::fill());
  auto* img = fade.add<ui::Image>();
  img->color = {0, 0, 0, 1};
  // Left on screen once clear: it must never swallow a touch.
  img->raycastTarget = false;
  const float d = 0.45f;
  cb::ClipPtr in = cb::ClipBuilder("in", d).curve("", "Image", "color.a", {{0, 0}, {d, 1}});
  cb::ClipPtr out = cb::ClipBuilder("out", d).curve("", "Image", "color.a", {{0, 1}, {d, 0}});
  fade.add<cb::Animator>(enteringController(in, out, "Fade"), cb::AnimatorUpdateMode::RealTime);
  fade.setActive(false);
  h.fadeImage = &fade;
}

}  // namespace game::hud
