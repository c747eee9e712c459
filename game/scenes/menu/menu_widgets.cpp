/*
 * Puts together the menu's reusable pieces from the HUD's elements, chips and labels, and hands
 * back the object or component that a panel builder goes on to fill, wire or write to. An animated
 * panel is a root that fades and a body that slides, driven by two clips whose events reach the
 * handler on the root by method name. Notices and pulses only get components attached here; those
 * do their work later, once the scene runs. Several pieces derive corner radius, icon and font
 * size from `box.size`, so they need a box with an explicit size.
 */
#include "game/scenes/menu/menu_widgets.hpp"

#include "engine/anim/animator.hpp"
#include "engine/anim/clip_builder.hpp"
#include "engine/ui/canvas_group.hpp"
#include "game/menu/animation_event_handler.hpp"
#include "game/ui/fun_object_set_active.hpp"
#include "game/ui/on_show_on_hide.hpp"
#include "game/ui/ui_animation.hpp"

namespace game::menu {

// With `animated` false the function returns before the handler and the animator are added, so
// such a panel raises no start or end events and nothing may wait on them.
MenuPanel menuPanel(cb::Scene& s, cb::SceneObject& parent, std::string name, glm::vec2 slideFrom,
                    bool animated, bool dim) {
  MenuPanel p;
  p.root = &hud::element(s, parent, name, Box::fill());
  // The dim sits on the root because the body moves: on the body, a slide from {0, -90} would
  // leave a strip of the canvas undimmed.
  if (dim) p.root->add<ui::Image>()->color = style::kDim;
  p.root->add<ui::CanvasGroup>();
  p.body = &hud::element(s, *p.root, "Body", Box::fill());
  if (!animated) return p;
  p.root->add<AnimationEventHandler>();
  const float in = style::kPanelIn, out = style::kPanelOut;
  // The fade is complete at 60% of the entry while the body is still settling. Raycasts are on
  // from time 0, so the buttons answer before the movement ends.
  cb::ClipPtr enter = cb::ClipBuilder("in", in)
                          .curve("", "CanvasGroup", "alpha", {{0, 0}, {in * 0.6f, 1}})
                          .step("", "CanvasGroup", "blocksRaycasts", {{0, 1}})
                          .curve2("Body", "RectTransform", "anchoredPosition",
                                  {{0, slideFrom}, {in, {0, 0}}}, cb::Interpolation::Smooth)
                          .event(0, "OnStartEventInAnimHandlerFunction")
                          // The slide sound comes as the panel picks up speed.
                          .event(in * 0.3f, "playWhoosSlideSoundClip")
                          .eventAtEnd("OnEndEventInAnimHandlerFunction");
  // Raycasts go off at time 0, so a second tap cannot press a button on a panel that is already
  // leaving. The body leaves on the far side from where it entered: from {0, -90} it ends at {0,
  // 54}, keeping one direction of travel.
  cb::ClipPtr leave =
      cb::ClipBuilder("out", out)
          .curve("", "CanvasGroup", "alpha", {{0, 1}, {out, 0}})
          .step("", "CanvasGroup", "blocksRaycasts", {{0, 0}})
          .curve2("Body", "RectTransform", "anchoredPosition",
                  {{0, {0, 0}}, {out, -slideFrom * 0.6f}}, cb::Interpolation::Smooth)
          .event(0, "OnStartEventOutAnimHandlerFunction")
          .event(0, "playSoundClip")
          .eventAtEnd("OnEndEventOutAnimHandlerFunction");
  // `name` is needed again here, which is why it was copied, not moved, into the root element.
  p.root->add<cb::Animator>(hud::enteringController(enter, leave, name),
                            cb::AnimatorUpdateMode::RealTime);
  return p;
}

cb::SceneObject& card(cb::Scene& s, cb::SceneObject& parent, std::string name, const Box& box,
                      glm::vec4 colour) {
  auto& o = hud::element(s, parent, std::move(name), box);
  // The image that `chip` returns is also the one callers fetch from the card, as the mode tiles
  // do for their press tint.
  hud::chip(o, colour, style::kCardRadius).shadowSoftness = 22;
  return o;
}

ui::Image& menuIconImage(cb::Scene& s, cb::SceneObject& parent, std::string name, MenuIcon which,
                         const Box& box, glm::vec4 colour) {
  auto& o = hud::element(s, parent, std::move(name), box);
  auto* img = o.add<ui::Image>();
  img->texture = menuIcon(which);
  img->color = colour;
  img->preserveAspect = true;
  // The icon must not take the touch, or it would block whatever button it is drawn on.
  img->raycastTarget = false;
  return *img;
}

ui::Button& roundMenuButton(cb::Scene& s, cb::SceneObject& parent, std::string name, MenuIcon which,
                            const Box& box, glm::vec4 chipColour, glm::vec4 iconColour) {
  // The HUD's round button with its icon swapped for the menu's.
  ui::Button& b =
      hud::roundButton(s, parent, std::move(name), Icon::Play, box, chipColour, iconColour);
  // The play icon is only a placeholder. The child is found by the name "Icon", which the top bar
  // also looks up, so that name has to stay as it is.
  if (auto* icon = b.object().find("Icon")) icon->get<ui::Image>()->texture = menuIcon(which);
  return b;
}

ui::Image& fillBar(cb::Scene& s, cb::SceneObject& parent, std::string name, const Box& box,
                   glm::vec4 colour) {
  auto& track = hud::element(s, parent, name + "Track", box);
  hud::chip(track, {0.86f, 0.88f, 0.92f, 1}, box.size.y / 2, false);
  auto& fill = hud::element(s, track, std::move(name), Box::fill());
  auto* img = fill.add<ui::Image>();
  img->color = colour;
  // Half the height gives round ends: a bar 20 high gets a radius of 10. The fill stretches over
  // the track, so `fillAmount` reads as a share of the track's width.
  img->cornerRadius = box.size.y / 2;
  img->type = ui::ImageType::Filled;
  img->fillMethod = ui::FillMethod::Horizontal;
  img->fillAmount = 0.5f;
  img->raycastTarget = false;
  return *img;
}

ui::Text& noticeLabel(cb::Scene& s, cb::SceneObject& parent, std::string name, std::string text,
                      const Box& box, glm::vec4 chipColour) {
  // The chip is made before the text so that it lies behind it, and as a sibling, not a parent:
  // under a switched-off chip, switching on the text would show nothing and could not bring the
  // chip back.
  auto& backing = hud::element(s, parent, name + "Chip", box);
  hud::chip(backing, chipColour, box.size.y / 2);
  auto* toggle = backing.add<FunObjectSetActive>();
  ui::Text& t = hud::label(
      s, parent, std::move(name), std::move(text), {24, style::kWhite, true},
      Box{box.anchorMin, box.anchorMax, box.pivot, box.position, box.size - glm::vec2(40, 0)});
  t.wrap = false;
  // A long notice stays on one line and shrinks from 24 to fit the width, which is 40 less than
  // the chip's.
  t.bestFit = true;
  t.maxSize = 24;
  auto* hooks = t.object().add<OnShowOnHide>();
  hooks->onShow.addPersistent(toggle, "SetActiveTrue");
  hooks->onHide.addPersistent(toggle, "SetActiveFalse");
  // The chip is switched off directly too, so the hidden start does not depend on the text's hide
  // hook firing during the build.
  backing.setActive(false);
  t.object().setActive(false);
  return t;
}

cb::SceneObject& badge(cb::Scene& s, cb::SceneObject& parent, std::string name, Icon which,
                       const Box& box, glm::vec4 colour) {
  auto& o = hud::element(s, parent, std::move(name), box);
  // Half the width as radius makes a circle only when the box is square. The backing ignores
  // touches so that a tap on the badge reaches the tile below.
  hud::chip(o, colour, box.size.x / 2, false).raycastTarget = false;
  hud::iconImage(s, o, "Glyph", which, Box::at({0.5f, 0.5f}, {0, 0}, box.size * 0.62f));
  return o;
}

ui::Text& balanceChip(cb::Scene& s, cb::SceneObject& parent, std::string name,
                      std::string figureName, Balance which, const Box& box, bool onCard) {
  auto& o = hud::element(s, parent, std::move(name), box);
  hud::chip(o, onCard ? style::kCardBand : style::kChipSoft, box.size.y / 2, !onCard);
  // For a 210 by 64 chip the icon is 48 wide and spans 10 to 58, the text starts at 68, and 210 -
  // 68 - 14 leaves it 128 units.
  const float h = box.size.y, iconSize = h - 16;
  const Box iconBox = Box::at({0, 0.5f}, {10, 0}, glm::vec2(iconSize), {0, 0.5f});
  if (which == Balance::Coins)
    hud::iconImage(s, o, "Icon", Icon::Coin, iconBox);
  else
    menuIconImage(s, o, "Icon", MenuIcon::Cash, iconBox, onCard ? kWonGreen : kCashGreen);
  const glm::vec4 nameInk = onCard ? glm::vec4(0.30f, 0.34f, 0.42f, 1) : style::kWhite;
  const glm::vec4 figureInk =
      onCard ? style::kInk : (which == Balance::Coins ? style::kGold : kCashGreen);
  const float left = iconSize + 20, w = box.size.x - left - 14;
  hud::label(s, o, "Name", which == Balance::Coins ? "COINS" : "CASH",
             {16, nameInk, true, ui::TextAlign::MiddleLeft},
             Box::at({0, 1}, {left, -5}, {w, h * 0.32f}, {0, 1}));
  ui::Text& figure =
      hud::label(s, o, std::move(figureName), "0",
                 {static_cast<int>(h * 0.46f), figureInk, true, ui::TextAlign::MiddleLeft},
                 Box::at({0, 0}, {left, 3}, {w, h * 0.6f}, {0, 0}));
  // A large balance shrinks to stay inside the chip; the cap is the starting size, 29 for a chip
  // 64 high.
  figure.bestFit = true;
  figure.maxSize = static_cast<int>(h * 0.46f);
  return figure;
}

void pulse(cb::SceneObject& o, float scale, float duration) {
  auto* a = o.add<UIAnimation>();
  // The tween scales this rect, so `o` must already have a RectTransform when `pulse` is called.
  a->rectTransform = o.get<ui::RectTransform>();
  a->animationType = UIAnimation::ANIM_STYLE::SCALE;
  a->animationT = UIAnimation::ANIM_TYPE::LOOP;
  a->scale_finalScale = glm::vec3(scale, scale, 1);
  a->scale_duration = duration;
}

}  // namespace game::menu
