/*
 * Asks the navigation system each frame for the drivable path between two objects and copies its
 * corners into the points an existing line renderer already has.
 */
#include "game/play/path_line_drawer.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/nav/nav_system.hpp"

namespace game {

void PathLineDrawer::update() {
  cb::SceneObject* to = endingPoint.get();
  cb::SceneObject* from = startingPoint.get();
  cb::NavSystem* nav = engine().system<cb::NavSystem>();
  if (!to || !from || !nav) return;
  path = nav->findPath(from->position(), to->position(), cb::NavKind::Drivable, cb::kNavAllAreas);
  cb::LineRenderer* line = envRend.get();
  if (!line) return;
  // The smaller count bounds the copy: a line of 4 points given 7 corners shows the first 4 and
  // ends short of the target.
  std::size_t n = std::min(line->points.size(), path.corners.size());
  std::copy_n(path.corners.begin(), n, line->points.begin());
}

void PathLineDrawer::describe(cb::Fields& f) {
  f.field("startingPoint", startingPoint);
  f.field("endingPoint", endingPoint);
  f.field("envRend", envRend);
  f.record("path", [this](cb::Fields& p) { p.field("corners", path.corners); });
}

}  // namespace game
