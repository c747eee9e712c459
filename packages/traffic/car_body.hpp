#pragma once
// The physical side of a built traffic car (its kinematic body, solid box and trigger zone),
// kept apart from the drawn side: the physics and render modules each define a Bounds of their
// own, so no source file may include both.

#include <glm/glm.hpp>

namespace cb {

class SceneObject;

// The body and solid box on `car`, the trigger box on `zone`; `size` and `centre` of the solid box.
void addTrafficCarBody(SceneObject& car, SceneObject& zone, const glm::vec3& size,
                       const glm::vec3& centre, float zoneMargin);

}  // namespace cb
