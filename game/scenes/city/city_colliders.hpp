#pragma once
// Box colliders for the city, behind plain signatures: engine/physics/bounds.hpp and
// engine/render/bounds.hpp both define cb::Bounds, so no file may include the physics
// colliders and the render meshes together. Only city_colliders.cpp includes the former.

#include <glm/glm.hpp>

namespace cb {
class SceneObject;
class Behaviour;
}  // namespace cb

namespace game::city {

// A static box collider (or a trigger) on `o`, centre and size in o's local space.
cb::Behaviour* addBoxCollider(cb::SceneObject& o, glm::vec3 centre, glm::vec3 size, bool trigger);

}  // namespace game::city
