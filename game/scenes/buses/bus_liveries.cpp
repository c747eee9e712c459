/*
 * Fills a static table of garage paints, one list per mode, on the first call; later calls only
 * look up a list in it.
 */
#include "game/scenes/buses/bus_liveries.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "game/scenes/buses/bus_builder.hpp"

namespace game {

const std::vector<cb::MaterialPtr>& busLiveryMaterials(int mode) {
  static const std::array<std::vector<cb::MaterialPtr>, kBusModeCount> liveries = [] {
    std::array<std::vector<cb::MaterialPtr>, kBusModeCount> all;
    for (int m = 0; m < kBusModeCount; ++m)
      all[static_cast<std::size_t>(m)].push_back(
          cb::makeMaterial(busLivery(m, 0), "bus_garage_livery_" + std::to_string(m)));
    return all;
  }();
  return liveries[static_cast<std::size_t>(std::clamp(mode, 0, kBusModeCount - 1))];
}

// front() needs a non-empty list, which holds because the table's builder pushes one material for
// each mode.
cb::MaterialPtr busLiveryMaterial(int mode) { return busLiveryMaterials(mode).front(); }

}  // namespace game
