#pragma once
// The street's weather and crowds as scene content: the rain effects, the sky materials and
// colours, the lights of the player's bus, and the pedestrian areas with their walker templates.

#include "engine/core/scene.hpp"
#include "game/scenes/city/city_objects.hpp"
#include "game/scenes/city_plan.hpp"

namespace game {

// "Weather": a WeatherHandler and a rainParticleHandler choosing between "Rain High" and
// "Rain Low" (both off in the scene), falling round `camera`; the bus's head-lamp glow
// "Headlights" under a carLightsControlWithWeather on `bus`.
void buildWeather(cb::Scene& scene, cb::SceneObject& camera, cb::SceneObject& bus);

namespace city {
struct Kit;
// "Pedestrian Spawners": a SpawnPedestrian on an area over each of the plan's pedestrian places
// (a pavement stretch or a corner of a plaza), with its hidden walker template. Fills
// out.pedestrianSpawners.
void buildPedestrianAreas(Kit& kit, CityObjects& out);
}  // namespace city

}  // namespace game
