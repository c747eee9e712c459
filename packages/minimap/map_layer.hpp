#pragma once
// The layer of things only the maps show: a wide route line drawn for the map, icons. The map
// cameras see every layer; the driving camera leaves this one out (worldViewMask), so what is
// put on it shows on the minimap and the big map and nowhere else. A route line on any other
// layer shows in the world and on the maps alike.

#include "engine/core/scene_object.hpp"

namespace cb {

inline constexpr int kMapOnlyLayer = 5;

// A culling mask for a camera that draws the world: `mask` without the map-only layer.
constexpr int worldViewMask(int mask = -1) { return mask & ~(1 << kMapOnlyLayer); }

// Puts an object and everything under it on the map-only layer.
inline void showOnMapsOnly(SceneObject& o) {
  o.layer = kMapOnlyLayer;
  for (SceneObject* c : o.children()) showOnMapsOnly(*c);
}

}  // namespace cb
