#pragma once
// Which of the built city the maps take from their plan (drawn once) and which they draw live.
// Everything buildCity made goes into the plan but what moves or is switched while a level runs:
// the bus stops and trip points (their task and level switch them), the signal lamps, the
// barriers' arms, the filling stations' markers, the walkers' templates and spawners, and any
// root built switched off.

#include <cstddef>

#include "engine/core/scene.hpp"
#include "game/scenes/city/city_objects.hpp"

namespace game {

// The roots of `scene` from `firstRoot` on are the city's (those buildCity added).
void putCitySceneryInMapPlan(cb::Scene& scene, std::size_t firstRoot, const CityObjects& city);

}  // namespace game
