#include "game/level/task_profiles.hpp"

namespace game {

namespace {

// From `first` at level 0 to `last` at level 9, rounded to the nearest whole step.
int grow(int first, int last, int level) { return first + ((last - first) * level + 4) / 9; }

}  // namespace

std::vector<BusStopProfiles> taskProfiles(int mode) {
  std::vector<BusStopProfiles> out;
  if (mode < 0 || mode > 2) return out;
  for (int level = 0; level < 10; ++level) {
    BusStopProfiles p;
    p.Passengers = grow(2, 12, level);
    p.pickUpStops = grow(1, 4, level);
    // Mode 1's passengers all ride to the final stop.
    p.dropStops = mode == 1 ? 1 : grow(1, 4, level);
    p.totalTime = static_cast<float>(90 + 30 * level);
    p.totalCoins = 100 + 100 * level;
    out.push_back(p);
  }
  return out;
}

}  // namespace game
