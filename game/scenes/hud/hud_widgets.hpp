#pragma once
// The small pieces the HUD is put together from: placed elements, chips, icons, labels, round
// icon buttons, pill buttons, and modal panels that slide and fade in and out on real time.

#include <string>

#include "engine/anim/animator.hpp"
#include "engine/core/scene.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "game/scenes/hud/hud_icons.hpp"
#include "packages/typewriter/typewriter_text.hpp"

namespace game::hud {

namespace ui = cb::ui;

// Where an element sits in its parent: anchored at a point (the pivot the same point unless
// given), or stretched over the parent inset by margins (left, bottom, right, top).
struct Box {
  glm::vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f};
  glm::vec2 position{0}, size{100, 100};

  static Box at(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    return {anchor, anchor, anchor, position, size};
  }
  static Box at(glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec2 pivot) {
    return {anchor, anchor, pivot, position, size};
  }
  static Box fill(glm::vec4 margins = glm::vec4(0)) {
    return {{0, 0},
            {1, 1},
            {0.5f, 0.5f},
            {(margins.x - margins.z) * 0.5f, (margins.y - margins.w) * 0.5f},
            {-(margins.x + margins.z), -(margins.y + margins.w)}};
  }
};

struct TextStyle {
  int size = 28;
  glm::vec4 colour{1};
  bool bold = false;
  ui::TextAlign align = ui::TextAlign::MiddleCenter;
};

cb::SceneObject& element(cb::Scene& s, cb::SceneObject& parent, std::string name, const Box& box);
// A rounded rectangle (a circle when the radius is half the size) with a soft shadow.
ui::Image& chip(cb::SceneObject& o, glm::vec4 colour, float radius, bool shadow = true);
ui::Image& iconImage(cb::Scene& s, cb::SceneObject& parent, std::string name, Icon which,
                     const Box& box, glm::vec4 colour = glm::vec4(1));
ui::Text& label(cb::Scene& s, cb::SceneObject& parent, std::string name, std::string text,
                const TextStyle& st, const Box& box);
// Shrinks the label from its font size down to `minSize` until its text fits its box, on one
// line unless `wrap`.
ui::Text& fitted(ui::Text& t, int minSize, bool wrap = false);
// A typewriter that types into the label.
cb::TypewriterText& typed(ui::Text& t);

// A round chip with an icon; the chip shows the pressed tint.
ui::Button& roundButton(cb::Scene& s, cb::SceneObject& parent, std::string name, Icon which,
                        const Box& box, glm::vec4 chipColour, glm::vec4 iconColour = glm::vec4(1));

enum class PillKind { Primary, Secondary };
// A wide rounded button with a caption and, when given, an icon before it.
ui::Button& pillButton(cb::Scene& s, cb::SceneObject& parent, std::string name, std::string caption,
                       const Box& box, PillKind kind, const Icon* leading = nullptr);

// A full-screen modal: a dimmed backdrop that takes every touch, and a white card in the middle
// that slides up as the whole panel fades in. Its animator has the triggers "in" and "out" and
// plays "in" whenever the panel is switched on.
struct Panel {
  cb::SceneObject* root = nullptr;
  cb::SceneObject* card = nullptr;
  cb::Animator* animator = nullptr;
};
Panel modalPanel(cb::Scene& s, cb::SceneObject& parent, std::string name, glm::vec2 cardSize);

// The standard state machine with "in" as the state it starts in, and an "in" taken at once while
// leaving (a panel asked back mid-exit turns round rather than finishing first).
cb::ControllerPtr enteringController(cb::ClipPtr in, cb::ClipPtr out, std::string name);

}  // namespace game::hud
