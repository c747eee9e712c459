#pragma once
// The paint the garage changes: one livery material per bus, made once per process in the bus's
// classic colour (variant 0). The garage's turntable model and the gameplay bus of the same number
// both draw with it, so the colour chosen in the garage is the colour the bus has in play until the
// process ends (the choice itself is not stored).

#include <vector>

#include "engine/render/material.hpp"

namespace game {

// The materials a colour variant of bus `mode` recolours (the body and the doors' kick plates share
// the one livery); out of range modes are clamped.
const std::vector<cb::MaterialPtr>& busLiveryMaterials(int mode);
cb::MaterialPtr busLiveryMaterial(int mode);

}  // namespace game
