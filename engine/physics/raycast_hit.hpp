#pragma once
// The first thing a ray met. The collider pointer is valid until that collider is destroyed.

#include <glm/glm.hpp>

namespace cb {

class Collider;
class RigidBody;

struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0;
  Collider* collider = nullptr;

  RigidBody* rigidbody() const;
};

}  // namespace cb
