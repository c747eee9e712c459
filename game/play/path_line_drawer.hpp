#pragma once
// A stand-alone line between two fixed points over the drivable navigation mesh, found again
// every frame while `endingPoint` is set. The line keeps its own point count: the first corners
// fill its points, and points beyond the corners found keep their last values.

#include "engine/core/behaviour.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/nav/nav_path.hpp"
#include "engine/render/line_renderer.hpp"

namespace game {

class PathLineDrawer : public cb::Behaviour {
 public:
  cb::Ref<cb::SceneObject> startingPoint;
  cb::Ref<cb::SceneObject> endingPoint;
  cb::Ref<cb::LineRenderer> envRend;
  cb::NavPath path;

  void start() override { path = cb::NavPath{}; }
  void update() override;
  void describe(cb::Fields& f) override;
};

}  // namespace game
