#pragma once
// The static city of the gameplay scene, built from its plan: roads with their paint, pavements,
// blocks of buildings, plazas, a park, the depot and the car park, trees and lamps, signalised
// intersections, the toll plaza, the barrier gates, the filling stations, the bus stops of all
// three modes, respawn points and pedestrian spawners, with the colliders, trigger zones and
// navigation surfaces they need. Deterministic from the plan's seed; no behaviour that thinks.

#include "engine/core/scene.hpp"
#include "game/scenes/city/city_objects.hpp"
#include "game/scenes/city_plan.hpp"

namespace game {

void buildCity(cb::Scene& scene, const CityPlan& plan, CityObjects& out);

// The city of seed 1 seen from high above, in sunshine, for looking at while working on it.
void buildCityPreview(cb::Scene& scene);

}  // namespace game
