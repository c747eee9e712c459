#pragma once
// What a behaviour learns when its object starts touching another: the other side's collider and
// rigid body, how fast the two met and where they touch. Valid only during onCollisionEnter.

#include <glm/glm.hpp>
#include <vector>

namespace cb {

class Collider;
class RigidBody;

struct ContactPoint {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};  // from the other side towards this one: the way this side is pushed
  float separation = 0;    // negative while the shapes overlap
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

struct Collision {
  Collider* collider = nullptr;    // the other side's first collider in contact
  RigidBody* rigidbody = nullptr;  // the other side's body; null when it is a static collider
  // The other side's velocity minus this side's, both as they were just before the step in which
  // they met (so a ball landing on the ground tells the ground how fast it fell).
  glm::vec3 relativeVelocity{0.0f};
  std::vector<ContactPoint> contacts;
};

}  // namespace cb
