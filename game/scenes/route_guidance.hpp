#pragma once
// The guidance pieces of the gameplay scene: the route line to the next stop (on the road and on
// the maps), the trip's arrow path with its switched-off arrow template, and the cut-scene
// camera, switched off until a flight starts.
//
// The driving camera is made to leave the map-only layer out, so the wide map line shows on the
// minimap and the big map but not on the road. The cut-scene camera draws after the driving
// camera (a higher depth) and fills the window, so while it is on it is what the player sees.

#include "engine/core/handle.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/camera.hpp"
#include "game/level/pathway.hpp"
#include "game/level/smooth_flow.hpp"
#include "game/play/collectable_spawner.hpp"
#include "game/play/game_play_controller.hpp"

namespace cb {
class Scene;
}

namespace game {

struct RouteGuidanceObjects {
  cb::Ref<CollectableSpawner> routeLine;
  cb::Ref<Pathway> pathway;
  cb::Ref<SmoothFlow> smoothFlow;
  cb::Ref<cb::SceneObject> smoothFlowCamera;
};

// `gm` gets the route line as its mapPathMaker and lends its bus to the cut-scene camera's first
// flight; either argument may be null.
RouteGuidanceObjects buildRouteGuidance(cb::Scene& scene, GamePlayController* gm,
                                        cb::Camera* driveCamera);

}  // namespace game
