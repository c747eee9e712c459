#pragma once
// The traffic package's grid for this city: its roads, lanes, lights and stop lines where the
// city paints them, so cars wait at the painted lines and not on the zebras.

#include "game/scenes/city_plan.hpp"
#include "packages/traffic/grid_lanes.hpp"

namespace game {

cb::TrafficGrid cityTrafficGrid(const CityPlan& plan);

}  // namespace game
