/*
 * Copies this component's height and distance into the gameplay controller's chase camera on
 * awake, and does nothing if either object is missing.
 */
#include "game/play/camera_height_distance_set.hpp"

#include "engine/core/engine.hpp"
#include "game/play/game_play_controller.hpp"

namespace game {

void CameraHeightDistanceSet::awake() {
  // gm is still unset if this awakes before the controller, hence the search.
  auto* controller = GamePlayController::gm.get();
  if (!controller) controller = findSingle<GamePlayController>();
  if (!controller) return;
  if (auto* cam = controller->chaseCamera.get()) {
    cam->distance = Distance;
    cam->height = Height;
  }
}

void CameraHeightDistanceSet::describe(cb::Fields& f) {
  f.field("Height", Height);
  f.field("Distance", Distance);
}

}  // namespace game
