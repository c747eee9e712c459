#include "game/level/task_profiles.hpp"

#include "game/level/task_plan.hpp"

namespace game {

namespace {

// From `first` at level 0 to `last` at level 9, rounded to the nearest whole step.
int grow(int first, int last, int level) { return first + ((last - first) * level + 4) / 9; }

}  // namespace

std::vector<BusStopProfiles> taskProfiles(int mode) {
  std::vector<BusStopProfiles> out;
  const auto m = taskModeOf(mode);
  if (!m) return out;
  for (int level = 0; level < 10; ++level) {
    BusStopProfiles p;
    p.Passengers = grow(2, 12, level);
    p.pickUpStops = grow(1, 4, level);
    // A route that ends at its final stop drops everyone there.
    p.dropStops = rulesOf(*m).drops == DropStops::FinalStop ? 1 : grow(1, 4, level);
    // Five minutes for the first task, a minute more a level: the stops of a task lie across the
    // city, and a bus that keeps to the lights needs about as long as that to serve two of them.
    p.totalTime = static_cast<float>(300 + 60 * level);
    p.totalCoins = 100 + 100 * level;
    out.push_back(p);
  }
  return out;
}

}  // namespace game
