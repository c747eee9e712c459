#pragma once
// The route guidance line: while a target (the next bus stop) is set, the route from the bus to
// it (guidance_route.hpp: along the lanes from just ahead of the bus's nose) is found again
// several times a second and drawn twice, on a line a little above the road (`Path`) and on a
// wide line only the maps show (`pathForMap`).
//
// Refresh timer: with the defaults a route is computed on every frame of the first tenth of a
// second of each cycle of about 0.35 s (PathUpdateSpeed + 0.1), then none while the countdown
// runs from 0.25 to zero. A failed query leaves the lines and the corners as they were; hiding
// the lines does not stop the refresh, clearing the target does.
//
// The lines must sit on objects of their own: PathStatus switches those objects on and off.

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/behaviour.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/line_renderer.hpp"
#include "game/play/route_line.hpp"

namespace game {

class GamePlayController;

class CollectableSpawner : public RouteLine {
 public:
  cb::Ref<cb::SceneObject> Player;  // taken from the gameplay controller's bus at start
  cb::Ref<cb::LineRenderer> Path;
  cb::Ref<cb::LineRenderer> pathForMap;
  float PathHeightOffset = 1.25f;   // metres above each corner
  float PathUpdateSpeed = 0.25f;    // seconds
  float time = 0.25f;               // refresh countdown, seconds (hides Behaviour::time())
  cb::Ref<cb::SceneObject> Target;  // none: no route is computed
  cb::Ref<GamePlayController> gmControl;
  // The corners of the last route, at ground height (read through wayPoints()).
  std::vector<glm::vec3> corners;

  void PathStatus(bool status) override;
  void setTarget(cb::SceneObject* target) override { Target = target; }
  std::vector<glm::vec3> wayPoints() const override { return corners; }

  void start() override;
  void update() override;
  void describe(cb::Fields& f) override;

 private:
  void computeRoute();
};

}  // namespace game
