#pragma once
// The rider trips' screens, each a scene of its own: the main menu ("Mainmenu"), the car screen
// with its garage panel ("CarSelection"), the mode screen ("Level") and the name entry with the
// character choice ("Profile").

#include "engine/core/scene.hpp"

namespace game::trips {

void buildTripMainMenu(cb::Scene& s);
void buildCarSelection(cb::Scene& s);
void buildTripModes(cb::Scene& s);
void buildProfile(cb::Scene& s);

}  // namespace game::trips
