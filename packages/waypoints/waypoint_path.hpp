#pragma once
// A path laid out in the scene: the listed waypoint objects in order or, when the list is empty,
// the children of the path's own object in order. Waypoints are read where they are when asked,
// so a path can be moved or edited like any other object.

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/behaviour.hpp"

namespace cb {

class WaypointPath : public Behaviour {
 public:
  std::vector<Ref<SceneObject>> waypoints;

  void describe(Fields& f) override;

  // World positions of the waypoints; stale entries are left out.
  std::vector<glm::vec3> corners() const;
};

}  // namespace cb
