#include "game/scenes/buses/bus_builder.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace game {

using namespace cb;

namespace {

int clampMode(int mode) { return std::clamp(mode, 0, kBusModeCount - 1); }
int clampColour(int colour) { return std::clamp(colour, 0, busColourCount - 1); }

using Palette = std::array<glm::vec4, busColourCount>;

const std::array<Palette, kBusModeCount> kPalettes{{
    // City bus: the depot orange, then red, blue, green, purple.
    {{{0.95f, 0.52f, 0.10f, 1},
      {0.86f, 0.16f, 0.14f, 1},
      {0.16f, 0.42f, 0.82f, 1},
      {0.20f, 0.66f, 0.34f, 1},
      {0.52f, 0.28f, 0.70f, 1}}},
    // School bus: the classic yellow, then orange, white, sky blue, lime.
    {{{0.98f, 0.78f, 0.08f, 1},
      {0.96f, 0.56f, 0.12f, 1},
      {0.94f, 0.94f, 0.92f, 1},
      {0.40f, 0.70f, 0.92f, 1},
      {0.62f, 0.84f, 0.22f, 1}}},
    // Coach: the touring blue, then silver-white, burgundy, teal, charcoal.
    {{{0.12f, 0.36f, 0.66f, 1},
      {0.90f, 0.91f, 0.93f, 1},
      {0.56f, 0.12f, 0.20f, 1},
      {0.10f, 0.55f, 0.56f, 1},
      {0.26f, 0.27f, 0.30f, 1}}},
}};

}  // namespace

glm::vec4 busLivery(int mode, int colour) {
  return kPalettes[static_cast<std::size_t>(clampMode(mode))]
                  [static_cast<std::size_t>(clampColour(colour))];
}

MaterialPtr busMaterial(int mode, int colour) {
  static std::array<std::array<MaterialPtr, busColourCount>, kBusModeCount> cache;
  MaterialPtr& m = cache[static_cast<std::size_t>(clampMode(mode))]
                        [static_cast<std::size_t>(clampColour(colour))];
  if (!m)
    m = makeMaterial(busLivery(mode, colour), "bus_livery_" + std::to_string(clampMode(mode)) +
                                                  "_" + std::to_string(clampColour(colour)));
  return m;
}

}  // namespace game
