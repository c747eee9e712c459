#include "engine/physics/bullet_bridge.hpp"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include "engine/physics/collider.hpp"
#include "engine/physics/rigid_body.hpp"

namespace cb::bullet {

int maskOf(int group) {
  switch (group) {
    case kStaticSolid:
      return kBulletQuery | kDynamic | kBodyTrigger;
    case kDynamic:
      return kAllGroups;
    case kKinematic:
      return kBulletQuery | kDynamic | kStaticTrigger | kBodyTrigger;
    // Triggers stay out of Bullet's own queries: a wheel ray must not stop at a bus bay.
    case kStaticTrigger:
      return kDynamic | kKinematic | kBodyTrigger;
    case kBodyTrigger:
      return kAllGroups & ~kBulletQuery;
    default:
      return kBulletQuery;
  }
}

void tag(btCollisionObject& object, Handled& owner, Kind kind) {
  HandleId id = owner.handleId();
  object.setUserPointer(&owner);
  object.setUserIndex(static_cast<int>(id.index));
  object.setUserIndex2(static_cast<int>(id.generation));
  object.setUserIndex3(static_cast<int>(kind));
}

void tag(btCollisionShape& shape, Collider& owner) {
  HandleId id = owner.handleId();
  shape.setUserPointer(static_cast<Handled*>(&owner));
  shape.setUserIndex(static_cast<int>(id.index));
  shape.setUserIndex2(static_cast<int>(id.generation));
}

void untag(btCollisionObject& object) {
  object.setUserPointer(nullptr);
  object.setUserIndex(0);
  object.setUserIndex2(0);
  object.setUserIndex3(0);
}

namespace {

// The behaviour behind a pointer, if the handle stored beside it still names that very behaviour.
Handled* live(void* pointer, int index, int generation) {
  if (!pointer) return nullptr;
  HandleId id{static_cast<std::uint32_t>(index), static_cast<std::uint32_t>(generation)};
  void* target = HandleRegistry::get().resolve(id);
  return target == pointer ? static_cast<Handled*>(target) : nullptr;
}

}  // namespace

Kind kindOf(const btCollisionObject& object) { return static_cast<Kind>(object.getUserIndex3()); }

Collider* colliderAt(const btCollisionObject& object, int childIndex) {
  switch (kindOf(object)) {
    case Kind::Collider: {
      Handled* h = live(object.getUserPointer(), object.getUserIndex(), object.getUserIndex2());
      return h ? static_cast<Collider*>(h) : nullptr;
    }
    case Kind::Body: {
      // A body's shape is a compound of its colliders' shapes, or a lone collider's own shape.
      const btCollisionShape* shape = object.getCollisionShape();
      if (!shape) return nullptr;
      if (shape->isCompound()) {
        auto* compound = static_cast<const btCompoundShape*>(shape);
        if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
        shape = compound->getChildShape(childIndex);
      }
      Handled* h = live(shape->getUserPointer(), shape->getUserIndex(), shape->getUserIndex2());
      return h ? static_cast<Collider*>(h) : nullptr;
    }
    default:
      return nullptr;
  }
}

RigidBody* bodyAt(const btCollisionObject& object) {
  if (kindOf(object) != Kind::Body) return nullptr;
  Handled* h = live(object.getUserPointer(), object.getUserIndex(), object.getUserIndex2());
  return h ? static_cast<RigidBody*>(h) : nullptr;
}

// Keeps a body's own triggers from reporting the body they ride on (and each other).
struct World::Filter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    if (!((p0->m_collisionFilterGroup | p1->m_collisionFilterGroup) & kBodyTrigger)) return true;
    return ownerOf(p0) != ownerOf(p1) || ownerOf(p0) == nullptr;
  }
  static const void* ownerOf(const btBroadphaseProxy* proxy) {
    auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!object) return nullptr;
    if (kindOf(*object) == Kind::Body) return bodyAt(*object);
    Collider* c = colliderAt(*object, -1);
    return c ? static_cast<const void*>(c->attachedRigidbody()) : nullptr;
  }
};

namespace {

// The broadphase pairs objects whose grown leaves overlap; their own boxes (kept up to date for
// everything that moves, and grown by the contact threshold) may still be apart. Such a pair can
// have no contact within the breaking threshold, so its narrowphase is skipped and whatever points
// its manifolds held are dropped, as the narrowphase itself would have dropped them.
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                  const btDispatcherInfo& info) {
  const btBroadphaseProxy* p0 = pair.m_pProxy0;
  const btBroadphaseProxy* p1 = pair.m_pProxy1;
  if (TestAabbAgainstAabb2(p0->m_aabbMin, p0->m_aabbMax, p1->m_aabbMin, p1->m_aabbMax)) {
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    return;
  }
  if (!pair.m_algorithm) return;
  btManifoldArray manifolds;
  pair.m_algorithm->getAllContactManifolds(manifolds);
  for (int i = 0; i < manifolds.size(); ++i)
    if (manifolds[i]->getNumContacts() > 0) manifolds[i]->clearManifold();
}

}  // namespace

World::World()
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), config_.get())),
      filter_(std::make_unique<Filter>()) {
  world_->setGravity(btVector3(0, -9.81f, 0));
  // Resting and static objects keep their boxes; the system refreshes the ones it moves.
  world_->setForceUpdateAllAabbs(false);
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  // A moved box that leaves its leaf in the broadphase tree is re-inserted and paired afresh.
  // Leaves grown ahead of the motion by half the object's size keep a car driving along a street
  // in its leaf for several steps instead of re-inserting it every step.
  broadphase_->setVelocityPrediction(kBroadphasePrediction);
  dispatcher_->setNearCallback(nearCallback);
}

World::~World() {
  // Whatever is still in the world belongs to its owners; the world only lets go of it.
  for (int i = world_->getNumConstraints() - 1; i >= 0; --i)
    world_->removeConstraint(world_->getConstraint(i));
  auto& objects = world_->getCollisionObjectArray();
  for (int i = objects.size() - 1; i >= 0; --i) world_->removeCollisionObject(objects[i]);
}

btCollisionShape& emptyShape() {
  static btEmptyShape shape;
  return shape;
}

}  // namespace cb::bullet
