#pragma once
// The bus-stop tasks of the ten levels of each mode, growing with the level: from 2 passengers,
// one pick-up and one drop stop in 300 s worth 100 coins, to 12 passengers over 4 pick-up and
// 4 drop stops in 840 s worth 1000. Mode 1 always ends at its one final stop.

#include <vector>

#include "game/level/task_controller.hpp"

namespace game {

// Index = level (0..9); an empty list for a mode other than 0, 1 or 2.
std::vector<BusStopProfiles> taskProfiles(int mode);

}  // namespace game
