/*
 * Ties a collider to the physics system: enabling registers it, while disabling, destroying or
 * deleting it takes it out if `system_` is set. Body and bounds queries use the registered state
 * where there is one and otherwise work the answer out from the scene.
 */
#include "engine/physics/collider.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/physics/bullet_bridge.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/raycast_hit.hpp"
#include "engine/physics/rigid_body.hpp"

namespace cb {

Collider::Collider() = default;

// Copies settings only; the copy starts unregistered, with no shape or body of its own.
Collider::Collider(const Collider& o) : Behaviour(o), isTrigger(o.isTrigger), center(o.center) {}

Collider::~Collider() {
  if (system_) system_->removeCollider(*this);
}

int Collider::layer() const { return object().layer; }

RigidBody* Collider::attachedRigidbody() const {
  // Once registered, the stored owner answers; before that, the walk starts at the collider's own
  // object and the nearest enabled body wins.
  if (system_) return owner_;
  for (const SceneObject* o = &object(); o; o = o->parent())
    for (auto& b : o->behaviours())
      if (auto* body = behaviourAs<RigidBody>(b.get()); body && body->isActiveAndEnabled())
        return body;
  return nullptr;
}

glm::vec3 Collider::worldCenter() const { return object().transformPoint(center); }

ColliderBounds Collider::bounds() const {
  // Declared out here so that a shape built just for this call outlives the block that makes it.
  BuiltShape temporary;
  const btCollisionShape* shape = built_.shape.get();
  if (!shape) {
    temporary = makeShape(glm::abs(object().lossyScale()));
    shape = temporary.shape.get();
  }
  // With no shape, the box shrinks to a point at the centre.
  if (!shape) return {worldCenter(), worldCenter()};
  btVector3 lo, hi;
  shape->getAabb(bullet::toBt(worldCenter(), object().rotation()), lo, hi);
  return {bullet::toGlm(lo), bullet::toGlm(hi)};
}

const char* Collider::unusableReason(bool) const { return nullptr; }

void Collider::onEnable() {
  if (auto* physics = service<PhysicsSystem>()) physics->addCollider(*this);
  else PhysicsSystem::reportMissing(object());
}

void Collider::onDisable() {
  if (system_) system_->removeCollider(*this);
}

void Collider::onDestroy() {
  if (system_) system_->removeCollider(*this);
}

void Collider::describe(Fields& f) {
  f.field("isTrigger", isTrigger);
  f.field("center", center);
}

RigidBody* RaycastHit::rigidbody() const {
  return collider ? collider->attachedRigidbody() : nullptr;
}

}  // namespace cb
