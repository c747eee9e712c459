#pragma once
// The layers the maps treat apart.
//
// The map-only layer holds what only the maps show: a wide route line drawn for the map, icons,
// the plan's ground. The map cameras see it; the driving camera leaves it out (worldViewMask), so
// what is put on it shows on the minimap and the big map and nowhere else. A route line on any
// other layer shows in the world and on the maps alike.
//
// The scenery layer holds what never moves nor changes while a scene runs (roads, blocks,
// outskirts): every camera of the world draws it as usual, but the maps show it through their
// plan (map_plan.hpp), drawn once, and their own cameras leave it out (liveMapMask).

#include "engine/core/scene_object.hpp"

namespace cb {

inline constexpr int kDefaultLayer = 0;
inline constexpr int kMapOnlyLayer = 5;
inline constexpr int kSceneryLayer = 6;

// A culling mask for a camera that draws the world: `mask` without the map-only layer.
constexpr int worldViewMask(int mask = -1) { return mask & ~(1 << kMapOnlyLayer); }

// A culling mask for a map camera drawing over the plan: `mask` without the scenery.
constexpr int liveMapMask(int mask = -1) { return mask & ~(1 << kSceneryLayer); }

// Puts an object and everything under it on a layer.
inline void putOnLayer(SceneObject& o, int layer) {
  o.layer = layer;
  for (SceneObject* c : o.children()) putOnLayer(*c, layer);
}

// Puts an object and everything under it on the map-only layer.
inline void showOnMapsOnly(SceneObject& o) { putOnLayer(o, kMapOnlyLayer); }

// Puts an object and everything under it in the maps' plan; parts on a layer of their own keep
// it.
inline void putInMapPlan(SceneObject& o) {
  if (o.layer == kDefaultLayer) o.layer = kSceneryLayer;
  for (SceneObject* c : o.children()) putInMapPlan(*c);
}

// Takes an object and everything under it out of the maps' plan again: the maps draw it live.
inline void takeOutOfMapPlan(SceneObject& o) {
  if (o.layer == kSceneryLayer) o.layer = kDefaultLayer;
  for (SceneObject* c : o.children()) takeOutOfMapPlan(*c);
}

}  // namespace cb
