/*
 * Gathers corner positions afresh on each call and keeps no copy between calls.
 */
#include "packages/waypoints/waypoint_path.hpp"

#include "engine/core/scene_object.hpp"

namespace cb {

void WaypointPath::describe(Fields& f) { f.field("waypoints", waypoints); }

std::vector<glm::vec3> WaypointPath::corners() const {
  std::vector<glm::vec3> out;
  if (!waypoints.empty()) {
    for (const auto& w : waypoints)
      if (SceneObject* o = w.get()) out.push_back(o->position());
    // Returns even when no entry resolved: children stand in only for an empty list.
    return out;
  }
  for (SceneObject* c : object().children()) out.push_back(c->position());
  return out;
}

}  // namespace cb
