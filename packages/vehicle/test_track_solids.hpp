#pragma once
// Internal to the test track: its physical parts (colliders and bodies), made apart from its
// meshes.

#include <glm/glm.hpp>

#include "engine/core/scene_object.hpp"

namespace cb::track {

// A static box collider of full size `size`, centred `center` in the object's frame.
void addSolidBox(SceneObject& o, glm::vec3 size, glm::vec3 center = glm::vec3(0.0f));
// The bus's body: its rigid body and its collider.
void addBusBody(SceneObject& bus, glm::vec3 size, glm::vec3 center);

}  // namespace cb::track
