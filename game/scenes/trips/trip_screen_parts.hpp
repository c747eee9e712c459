#pragma once
// What the trips' screens share: the sky-blue backdrop camera, the 1280x720 canvas, the title,
// the cash chip and the sound button, over the HUD's and the menu's building blocks.

#include <string>

#include "engine/core/scene.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/scenes/hud/hud_style.hpp"
#include "game/scenes/hud/hud_widgets.hpp"
#include "game/scenes/menu/menu_widgets.hpp"

namespace game::trips {

using hud::Box;
using hud::Icon;
using hud::PillKind;
using hud::TextStyle;
using menu::MenuIcon;
namespace style = hud::style;
namespace ui = cb::ui;

inline constexpr glm::vec2 kTopLeft{0, 1}, kTopRight{1, 1}, kTop{0.5f, 1}, kMiddle{0.5f, 0.5f},
    kBottom{0.5f, 0};

// A camera with the trips' sky colour, under `root`.
void backdropCamera(cb::Scene& s, cb::SceneObject& root);
cb::SceneObject& screenCanvas(cb::Scene& s, cb::SceneObject* parent = nullptr);
// The title and its line on a dark plate `width` wide, at the top centre.
void screenTitle(cb::Scene& s, cb::SceneObject& canvas, const std::string& title,
                 const std::string& subtitle, float width = 580);
// The trip cash in a chip at the top left; the returned label is the screen's "cash" text.
ui::Text& cashChip(cb::Scene& s, cb::SceneObject& parent);

struct SoundButton {
  ui::Button* button = nullptr;
  ui::Image* souns = nullptr;  // the "on" face; its fill shows the sound state
};
SoundButton soundButton(cb::Scene& s, cb::SceneObject& parent, const Box& box,
                        glm::vec4 chipColour);

}  // namespace game::trips
