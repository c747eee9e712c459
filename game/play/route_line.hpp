#pragma once
// What the gameplay controller needs of the route guidance line drawn on the maps: show or hide
// it, aim it at a target, and the corners of its current path. The line itself derives from this.

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/behaviour.hpp"
#include "engine/core/scene_object.hpp"

namespace game {

class RouteLine : public cb::Behaviour {
 public:
  virtual void PathStatus(bool status) = 0;
  virtual void setTarget(cb::SceneObject* target) = 0;
  // The corners of the current path, from the bus onwards.
  virtual std::vector<glm::vec3> wayPoints() const = 0;
};

}  // namespace game
