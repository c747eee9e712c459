/*
 * Puts the built city into the map plan in two passes. First the active roots from `firstRoot` on
 * go in, then the objects that move or switch, found through `city`, are taken out again. The
 * second pass undoes part of the first, so it has to come last; empty references are passed over.
 */
#include "game/scenes/city_scenery.hpp"

#include "engine/core/scene_object.hpp"
#include "packages/minimap/map_layer.hpp"

namespace game {

namespace {
void live(const ObjectRef& o) {
  if (cb::SceneObject* p = o.get()) cb::takeOutOfMapPlan(*p);
}
}  // namespace

void putCitySceneryInMapPlan(cb::Scene& scene, std::size_t firstRoot, const CityObjects& city) {
  const auto& roots = scene.roots();
  for (std::size_t i = firstRoot; i < roots.size(); ++i) {
    cb::SceneObject& root = *roots[i];
    // Off now means on later (trip points, the walkers' templates): never in a picture of now.
    if (root.activeSelf()) cb::putInMapPlan(root);
  }
  for (const auto& mode : city.stops)
    for (const CityStopObjects& stop : mode) live(stop.root);
  for (const CityTripObjects& trip : city.trips) {
    live(trip.pickUp.root);
    live(trip.drop.root);
  }
  for (const CitySignalObjects& signal : city.signals)
    for (const CityApproachObjects& a : signal.approaches) {
      live(a.red);
      live(a.yellow);
      live(a.green);
    }
  for (const CityBarrierObjects& b : city.toll.barriers) live(b.pivot);
  for (const CityGateObjects& g : city.gates) live(g.barrier.pivot);
  for (const CityStationObjects& s : city.stations) live(s.particles);
  // The parent is taken out in the spawner's place, or the spawner itself when it has none.
  for (const ObjectRef& spawner : city.pedestrianSpawners)
    if (cb::SceneObject* p = spawner.get()) live(p->parent() ? p->parent() : p);
}

}  // namespace game
