#pragma once
// "levelselection": the ten rider-trip levels as big number buttons, locked ones greyed with a
// padlock, the trip cash top left, a back button, and the loading panel a choice opens.

#include "engine/core/scene.hpp"

namespace game {

void buildLevelSelection(cb::Scene& s);

}  // namespace game
