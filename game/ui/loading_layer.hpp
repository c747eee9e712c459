#pragma once
// The UI layer a loading screen is drawn on (the nearest object up from the panel that holds a
// canvas): the overlay a scene load keeps on screen while the next scene is built.

#include "engine/core/scene_object.hpp"
#include "engine/ui/canvas.hpp"

namespace game {

inline cb::SceneObject* loadingLayerOf(cb::SceneObject* panel) {
  for (cb::SceneObject* o = panel; o; o = o->parent())
    if (o->get<cb::ui::Canvas>()) return o;
  return nullptr;
}

}  // namespace game
