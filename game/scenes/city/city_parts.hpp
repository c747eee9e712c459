#pragma once
// The parts of the city builder, in the order buildCity calls them. Each adds its objects to the
// kit's scene and notes what the gameplay code needs in `out`.

#include "game/scenes/city/city_kit.hpp"

namespace game::city {

void buildGround(Kit& kit, CityObjects& out);
void buildRoads(Kit& kit);
void buildSignals(Kit& kit, CityObjects& out);
void buildBlocks(Kit& kit, CityObjects& out);
void buildTollPlaza(Kit& kit, CityObjects& out);
void buildGates(Kit& kit, CityObjects& out);
void buildStations(Kit& kit, CityObjects& out);
void buildStops(Kit& kit, CityObjects& out);
// The rider-trip bays and start points of every level, all switched off.
void buildTripPoints(Kit& kit, CityObjects& out);
void buildPoints(Kit& kit, CityObjects& out);
void buildOutskirts(Kit& kit);

// Shared by parts: a barrier (post, pivot and striped arm of `length`) standing at `at` in
// `parent`'s space; the arm runs along the root's local +x, the root's forward faces the traffic
// it stops.
CityBarrierObjects makeBarrier(Kit& kit, cb::SceneObject& parent, const std::string& name,
                               glm::vec3 at, float heading, float length);

}  // namespace game::city
