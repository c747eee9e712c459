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
// A flat triangle-mesh floor at y = 0 from -halfSize to halfSize on x and z, in square cells.
// Rays meet triangles exactly where a huge box would answer a centimetre or two off, and the
// bus's wheel rays must find the road at 0.
cb::Behaviour* addFlatGround(cb::SceneObject& o, float halfSize, float cell);

}  // namespace game::city
