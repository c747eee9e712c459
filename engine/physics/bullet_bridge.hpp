#pragma once
// Internal to engine/physics: conversions between glm and Bullet, the collision groups that keep
// pairs nobody listens to out of the broadphase, and the tags that lead from a Bullet object back
// to the behaviour it stands for.

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "engine/core/handle.hpp"

namespace cb {
class Collider;
class RigidBody;
}  // namespace cb

namespace cb::bullet {

inline btVector3 toBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat toGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform toBt(const glm::vec3& p, const glm::quat& q) {
  return btTransform(toBt(q), toBt(p));
}

// Broadphase groups. A pair is only looked at when each side's group is in the other's mask, so
// static–static pairs and pairs of two kinematic bodies never reach the narrowphase. Bit 1 is
// Bullet's default query group: no object has it and every solid object's mask takes it, so
// Bullet's own ray tests (a raycast vehicle's wheels) see all solid things and no trigger.
enum Group : int {
  kBulletQuery = 1,
  kStaticSolid = 2,
  kDynamic = 4,
  kKinematic = 8,
  kStaticTrigger = 16,
  kBodyTrigger = 32,  // a trigger collider that rides on a rigid body
  kAllGroups = 63,
};
int maskOf(int group);

// How far ahead of a moving object's box its broadphase leaf reaches, in half sizes of the box.
inline constexpr btScalar kBroadphasePrediction = 1.0f;

// What a Bullet object's user pointer points at.
enum class Kind : int { None = 0, Collider = 1, Body = 2 };

// Every Bullet object points back at its behaviour and carries that behaviour's handle, so the
// pointer is used only once the handle registry confirms the behaviour is still alive.
void tag(btCollisionObject& object, Handled& owner, Kind kind);
void tag(btCollisionShape& shape, Collider& owner);
void untag(btCollisionObject& object);

Kind kindOf(const btCollisionObject& object);
// The live collider a Bullet object (or, for a body, its child shape `childIndex`) stands for.
Collider* colliderAt(const btCollisionObject& object, int childIndex);
// The live rigid body of a body object; null for a collider object.
RigidBody* bodyAt(const btCollisionObject& object);

// One dynamics world with everything it needs, gravity -9.81 on y.
class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  btDiscreteDynamicsWorld& dynamics() { return *world_; }
  btCollisionDispatcher& dispatcher() { return *dispatcher_; }

 private:
  struct Filter;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<Filter> filter_;
};

// A shape that never touches anything, for bodies with no solid collider.
btCollisionShape& emptyShape();

}  // namespace cb::bullet
