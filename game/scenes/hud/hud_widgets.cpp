/*
 * Builds HUD elements in layers: element creates a named child and lays it out from a Box, chip,
 * iconImage and label put a graphic on one, and the buttons and the modal panel combine these. The
 * functions keep no state of their own. Each hands back what it built, so a caller can adjust it
 * afterwards, as modalPanel does with its card's shadow. Animation clips address their targets by
 * object name, which ties modalPanel's slide to the child it calls Card.
 */
#include "game/scenes/hud/hud_widgets.hpp"

#include "engine/anim/animator_controller.hpp"
#include "engine/anim/clip_builder.hpp"
#include "engine/anim/panel_animation.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/canvas_group.hpp"
#include "game/scenes/hud/hud_style.hpp"

namespace game::hud {

cb::SceneObject& element(cb::Scene& s, cb::SceneObject& parent, std::string name, const Box& box) {
  auto& o = s.create(std::move(name), &parent);
  auto* rt = o.add<ui::RectTransform>();
  rt->anchorMin = box.anchorMin;
  rt->anchorMax = box.anchorMax;
  rt->pivot = box.pivot;
  rt->anchoredPosition = box.position;
  rt->sizeDelta = box.size;
  return o;
}

// Adds the image to the object it is given, not to a new child, so an icon or caption on top goes
// in a child element. The shadow's colour, offset and softness are set even when `shadow` is
// false.
ui::Image& chip(cb::SceneObject& o, glm::vec4 colour, float radius, bool shadow) {
  auto* img = o.add<ui::Image>();
  img->color = colour;
  img->rounded(radius, shadow);
  img->shadowColor = {0, 0, 0, 0.28f};
  img->shadowOffset = {0, -3};
  img->shadowSoftness = 10;
  return *img;
}

ui::Image& iconImage(cb::Scene& s, cb::SceneObject& parent, std::string name, Icon which,
                     const Box& box, glm::vec4 colour) {
  auto& o = element(s, parent, std::move(name), box);
  auto* img = o.add<ui::Image>();
  img->texture = icon(which, 128);
  img->color = colour;
  img->preserveAspect = true;
  // An icon takes no touches, so a tap on it falls to the button behind.
  img->raycastTarget = false;
  return *img;
}

ui::Text& label(cb::Scene& s, cb::SceneObject& parent, std::string name, std::string text,
                const TextStyle& st, const Box& box) {
  auto& o = element(s, parent, std::move(name), box);
  auto* t = o.add<ui::Text>();
  t->text = std::move(text);
  t->fontSize = st.size;
  t->color = st.colour;
  t->bold = st.bold;
  t->alignment = st.align;
  t->raycastTarget = false;
  return *t;
}

// The present font size becomes the upper limit, so fontSize must be set before this call: a label
// of size 28 fitted with 12 ranges from 12 to 28.
ui::Text& fitted(ui::Text& t, int minSize, bool wrap) {
  t.wrap = wrap;
  t.bestFit = true;
  t.minSize = minSize;
  t.maxSize = t.fontSize;
  return t;
}

cb::TypewriterText& typed(ui::Text& t) {
  auto* typer = t.object().add<cb::TypewriterText>();
  typer->text = &t;
  return *typer;
}

namespace {
// Only the given graphic is tinted, and both button kinds pass their chip, so the icon or caption
// keeps its colour.
void pressTints(ui::Button& b, ui::Graphic& target) {
  b.targetGraphic = &target;
  b.normalColor = {1, 1, 1, 1};
  b.highlightedColor = {0.94f, 0.94f, 0.94f, 1};
  b.pressedColor = {0.78f, 0.78f, 0.80f, 1};
  b.disabledColor = {0.8f, 0.8f, 0.8f, 0.5f};
}
}  // namespace

ui::Button& roundButton(cb::Scene& s, cb::SceneObject& parent, std::string name, Icon which,
                        const Box& box, glm::vec4 chipColour, glm::vec4 iconColour) {
  auto& o = element(s, parent, std::move(name), box);
  // Half the shorter side turns a square box into a circle, and the icon's inset follows the
  // width: a 72 by 72 button gets a radius of 36 and margins of 15.84, leaving about 40 for the
  // icon.
  auto& bg = chip(o, chipColour, std::min(box.size.x, box.size.y) * 0.5f);
  iconImage(s, o, "Icon", which, Box::fill(glm::vec4(box.size.x * 0.22f)), iconColour);
  auto* b = o.add<ui::Button>();
  pressTints(*b, bg);
  return *b;
}

ui::Button& pillButton(cb::Scene& s, cb::SceneObject& parent, std::string name, std::string caption,
                       const Box& box, PillKind kind, const Icon* leading) {
  auto& o = element(s, parent, std::move(name), box);
  const bool primary = kind == PillKind::Primary;
  auto& bg = chip(o, primary ? style::kAccent : style::kSecondary, box.size.y * 0.5f, primary);
  const glm::vec4 ink = primary ? style::kWhite : style::kInk;
  const float iconSize = box.size.y * 0.5f;
  float textLeft = 0;
  if (leading) {
    iconImage(s, o, "Icon", *leading,
              Box::at({0, 0.5f}, {box.size.y * 0.42f, 0}, {iconSize, iconSize}, {0, 0.5f}), ink);
    // At a height of 100 the icon starts at 42 and is 50 wide, so the text begins at 42 + 50 + 6 =
    // 98.
    textLeft = box.size.y * 0.42f + iconSize + 6;
  }
  const int size = static_cast<int>(box.size.y * 0.38f);
  // Without an icon both side margins are 0.3 of the height, which keeps the caption centred. With
  // one, at a height of 100, the left margin is 98 and the right 34.3.
  auto& text = label(s, o, "Text", std::move(caption), {size, ink, true},
                     Box::fill({std::max(textLeft, box.size.y * 0.3f), 0,
                                std::max(textLeft * 0.35f, box.size.y * 0.3f), 0}));
  text.wrap = false;
  text.bestFit = true;
  text.minSize = 12;
  text.maxSize = size;
  auto* b = o.add<ui::Button>();
  pressTints(*b, bg);
  return *b;
}

cb::ControllerPtr enteringController(cb::ClipPtr in, cb::ClipPtr out, std::string name) {
  auto c = cb::makePanelController(std::move(in), std::move(out), std::move(name));
  c->setDefaultState("in");
  c->addTransition("out", "in").onTrigger("in");
  return c;
}

Panel modalPanel(cb::Scene& s, cb::SceneObject& parent, std::string name, glm::vec2 cardSize) {
  Panel p;
  p.root = &element(s, parent, std::move(name), Box::fill());
  auto* dim = p.root->add<ui::Image>();
  dim->color = style::kDim;
  p.root->add<ui::CanvasGroup>();
  p.card = &element(s, *p.root, "Card", Box::at({0.5f, 0.5f}, {0, 0}, cardSize));
  chip(*p.card, style::kCard, style::kCardRadius).shadowSoftness = 22;

  const float in = style::kPanelIn, out = style::kPanelOut;
  // The fade is complete at 60% of the time, while the card is still rising. Touches are blocked
  // from the first moment, before the panel can be seen fully.
  cb::ClipPtr enter =
      cb::ClipBuilder("in", in)
          .curve("", "CanvasGroup", "alpha", {{0, 0}, {in * 0.6f, 1}})
          .step("", "CanvasGroup", "blocksRaycasts", {{0, 1}})
          .smooth("Card", "RectTransform", "anchoredPosition.y", {{0, -70}, {in, 0}});
  // Blocking ends as soon as the exit starts, so a fading panel does not hold up touches meant for
  // what lies beneath.
  cb::ClipPtr leave =
      cb::ClipBuilder("out", out)
          .curve("", "CanvasGroup", "alpha", {{0, 1}, {out, 0}})
          .step("", "CanvasGroup", "blocksRaycasts", {{0, 0}})
          .smooth("Card", "RectTransform", "anchoredPosition.y", {{0, 0}, {out, -50}});
  // Real time keeps the panel moving while game time is stopped.
  p.animator = p.root->add<cb::Animator>(enteringController(enter, leave, "Panel"),
                                         cb::AnimatorUpdateMode::RealTime);
  return p;
}

}  // namespace game::hud
