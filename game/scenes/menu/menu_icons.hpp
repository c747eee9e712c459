#pragma once
// The menu's own icons, drawn in code like the HUD's: white shapes on a transparent ground, to be
// tinted by the image that shows them. The HUD's set (game/scenes/hud/hud_icons.hpp) serves the
// coin, play, star, video, lock, bus, check and close. Cash is a banknote: the trip screens'
// balance, which must never look like the coins.

#include "engine/render/image.hpp"

namespace game::menu {

enum class MenuIcon { Gear, Info, Power, Back, Sun, Moon, Music, Shield, Ripple, Wrench, Person, Cash };

// A square icon of `size` texels; made once per icon and size.
cb::ImagePtr menuIcon(MenuIcon which, int size = 128);

}  // namespace game::menu
