#pragma once
// The ten rider trips of the gameplay scene, on the city's trip points: each pick-up bay's
// parking controller and zone handlers, each drop bay's with the zones that end the trip, the
// two camera flights of every level, the cut-scene camera, and the LevelPositions that loads the
// stored level.

#include "engine/core/scene.hpp"
#include "game/level/level_positions.hpp"
#include "game/scenes/city/city_objects.hpp"
#include "game/scenes/hud/hud.hpp"

namespace game {

struct TripLevelObjects {
  cb::Ref<LevelPositions> levels;
  cb::Ref<cb::WaypointMover> cutSceneCamera;
};

// `riderTemplate` is copied for each level's rider (it stays switched off itself); `bus` is the
// car in play.
TripLevelObjects buildTripLevels(cb::Scene& s, const CityObjects& city, const HudObjects& hud,
                                 cb::SceneObject& bus, cb::SceneObject* riderTemplate);

}  // namespace game
