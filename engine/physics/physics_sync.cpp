// PhysicsSystem: poses and configuration carried between scene objects and Bullet, around each
// step.

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/bullet_bridge.hpp"
#include "engine/physics/contact_tracker.hpp"
#include "engine/physics/physics_poses.hpp"
#include "engine/physics/physics_system.hpp"

namespace cb {

using namespace bullet;

namespace {
constexpr std::size_t kLookAhead = 8;
}  // namespace

bool PhysicsSystem::byOrder(const Collider* x, const Collider* y) { return x->order_ < y->order_; }

void PhysicsSystem::teleport(RigidBody& b) {
  if (b.system_ != this) return;
  btRigidBody& rb = *b.body_;
  btTransform t = bodyPose(b);
  rb.setWorldTransform(t);
  rb.setInterpolationWorldTransform(t);
  b.seenPose_ = b.object().poseVersion();
  b.poseKnown_ = true;
  if (b.applied_.isKinematic) {
    b.lastPosition_ = toGlm(t.getOrigin());
    b.lastRotation_ = b.object().rotation();
  } else {
    rb.activate(true);
  }
  if (b.inWorld_) world_->dynamics().updateSingleAabb(&rb);
}

bool PhysicsSystem::colliderChanged(const Collider& c, bool poseChanged) const {
  return c.isTrigger != c.builtTrigger_ || !(c.shapeParams() == c.builtParams_) ||
         (poseChanged && glm::abs(c.object().lossyScale()) != c.builtScale_);
}

void PhysicsSystem::syncParts(RigidBody& b) {
  for (Collider* p : b.parts_) {
    if (&p->object() == &b.object()) continue;
    const std::uint64_t version = p->object().poseVersion();
    if (version == p->partSeenPose_ && p->center == p->partCenter_) continue;
    p->partSeenPose_ = version;
    p->partCenter_ = p->center;
    glm::vec3 pos;
    glm::quat rot;
    partPose(*p, b, pos, rot);
    if (!nearlyEqual(pos, p->partPosition_) || !nearlyEqual(rot, p->partRotation_)) {
      markCompound(b);
      return;
    }
  }
}

void PhysicsSystem::moveColliderObject(Collider& c, bool updateBox) {
  c.object_->setWorldTransform(colliderPose(c));
  c.seenPose_ = c.object().poseVersion();
  if (updateBox) {
    world_->dynamics().updateSingleAabb(c.object_.get());
  } else if (c.placement_ != Collider::Placement::BodyTrigger && !c.temporarilyAwake_) {
    // Awake for one step, so Bullet refreshes its box and re-tests it against resting neighbours.
    c.object_->forceActivationState(ACTIVE_TAG);
    c.temporarilyAwake_ = true;
    awakeStatics_.push_back(&c);
  }
}

void PhysicsSystem::collidersOn(const std::vector<SceneObject*>& objects,
                                std::vector<Collider*>& out) const {
  const std::size_t from = out.size();
  for (SceneObject* o : objects)
    for (auto& b : o->behaviours())
      if (auto* c = behaviourAs<Collider>(b.get()); c && c->system_ == this) out.push_back(c);
  const auto begin = out.begin() + static_cast<std::ptrdiff_t>(from);
  std::sort(begin, out.end(), byOrder);
  out.erase(std::unique(begin, out.end()), out.end());
}

void PhysicsSystem::syncBeforeStep(double dt) {
  // Changed configuration first: it may rebuild shapes and re-add bodies. Colliders with objects
  // of their own take their new poses in the same pass; a collider placed afresh already has its
  // pose. Only colliders on objects moved since the last step are visited for their poses; the
  // configuration fields are public, so each collider's own fields are compared every step. The
  // visits go in order of addition, as a walk of every collider would make them.
  movedObjects_.clear();
  engine_.takeMovedObjects(movedObjects_);
  visit_.clear();
  std::size_t n = colliders_.size();
  // Where most objects moved, finding their colliders and sorting them costs more than visiting
  // every collider in order: then all are visited, and the unmoved ones pass for unchanged.
  const bool visitAll = movedObjects_.size() * 2 >= n;
  if (visitAll) {
    visit_.assign(colliders_.begin(), colliders_.end());
    n = 0;
  }
  for (std::size_t i = 0; i < n; ++i) {
    // Most colliders lie far apart in memory: their fields are asked for a few colliders ahead.
    if (i + kLookAhead < n) {
      const char* ahead = reinterpret_cast<const char*>(colliders_[i + kLookAhead]);
      __builtin_prefetch(ahead);
      __builtin_prefetch(ahead + 64);
      __builtin_prefetch(ahead + sizeof(Collider));
    }
    Collider* c = colliders_[i];
    if (c->isTrigger != c->builtTrigger_ || !(c->shapeParams() == c->builtParams_))
      visit_.push_back(c);
  }
  if (!visitAll) {
    const std::size_t changed = visit_.size();
    collidersOn(movedObjects_, visit_);
    std::inplace_merge(visit_.begin(), visit_.begin() + static_cast<std::ptrdiff_t>(changed),
                       visit_.end(), byOrder);
    visit_.erase(std::unique(visit_.begin(), visit_.end()), visit_.end());
  }
  for (Collider* c : visit_) {
    SceneObject& o = c->object();
    const bool poseChanged = o.poseVersion() != c->checkedPose_;
    if (poseChanged && (o.parent() != c->seenParent_ || o.root() != c->seenRoot_))
      if (RigidBody* owner = findOwner(*c); owner != c->owner_) rehome(*c, owner);
    c->checkedPose_ = o.poseVersion();
    if (colliderChanged(*c, poseChanged)) {
      const bool triggerChanged = c->isTrigger != c->builtTrigger_;
      unplace(*c);
      if (triggerChanged) tracker_->forget(*c);
      place(*c);
    }
    if (c->object_ && o.poseVersion() != c->seenPose_) moveColliderObject(*c, false);
  }
  for (RigidBody* b : bodies_) {
    if (b->wanted() != b->applied_) markCompound(*b);
    else syncParts(*b);
  }
  flushCompounds();

  for (RigidBody* b : bodies_) {
    if (!b->inWorld_) continue;
    btRigidBody& rb = *b->body_;
    const SceneObject& o = b->object();
    const bool moved = !b->poseKnown_ || o.poseVersion() != b->seenPose_;
    if (b->applied_.isKinematic) {
      glm::vec3 v(0.0f), w(0.0f);
      if (moved) {
        btTransform t = bodyPose(*b);
        glm::vec3 pos = toGlm(t.getOrigin());
        glm::quat rot = o.rotation();
        v = (pos - b->lastPosition_) / static_cast<float>(dt);
        w = angularVelocityBetween(b->lastRotation_, rot, dt);
        // The interpolation pose stays where the body was: Bullet derives the same velocity from
        // the two poses when the step begins, and the solver pushes with it.
        rb.setWorldTransform(t);
        b->lastPosition_ = pos;
        b->lastRotation_ = rot;
        b->seenPose_ = o.poseVersion();
        b->poseKnown_ = true;
      }
      rb.setLinearVelocity(toBt(v));
      rb.setAngularVelocity(toBt(w));
      b->preStepVelocity_ = v;
      b->wasActive_ = false;
    } else {
      if (moved) {
        btTransform t = bodyPose(*b);
        rb.setWorldTransform(t);
        rb.setInterpolationWorldTransform(t);
        rb.activate(true);
        b->seenPose_ = o.poseVersion();
        b->poseKnown_ = true;
      }
      b->preStepVelocity_ = toGlm(rb.getLinearVelocity());
      b->wasActive_ = rb.isActive();
    }
  }

}

void PhysicsSystem::syncAfterStep() {
  for (RigidBody* b : bodies_) {
    if (!b->inWorld_ || b->applied_.isKinematic) continue;
    const btRigidBody& rb = *b->body_;
    // A body that fell asleep in this step still moved in it.
    if (!b->wasActive_ && !rb.isActive()) continue;
    const btTransform& t = rb.getWorldTransform();
    glm::quat rot = glm::normalize(toGlm(t.getRotation()));
    b->object().setPositionAndRotation(toGlm(t.getOrigin()) - rot * b->applied_.centerOfMass, rot);
    b->seenPose_ = b->object().poseVersion();
  }
  for (Collider* c : awakeStatics_) {
    c->object_->forceActivationState(ISLAND_SLEEPING);
    c->temporarilyAwake_ = false;
  }
  awakeStatics_.clear();
  // Triggers riding on bodies go where their bodies went, so queries between steps agree.
  visitMoved();
  for (Collider* c : visit_)
    if (c->placement_ == Collider::Placement::BodyTrigger &&
        c->object().poseVersion() != c->seenPose_)
      moveColliderObject(*c, true);
}

void PhysicsSystem::visitMoved() {
  movedObjects_.clear();
  engine_.peekMovedObjects(movedObjects_);
  visit_.clear();
  collidersOn(movedObjects_, visit_);
}

void PhysicsSystem::syncTransforms() {
  if (!world_) return;
  for (RigidBody* b : bodies_) {
    if (!b->inWorld_ || b->object().poseVersion() == b->seenPose_) continue;
    if (b->applied_.isKinematic) {
      // Pose only: the next step still derives the velocity from where the body was.
      b->body_->setWorldTransform(bodyPose(*b));
      world_->dynamics().updateSingleAabb(b->body_.get());
    } else {
      teleport(*b);
    }
  }
  visitMoved();
  for (Collider* c : visit_)
    if (c->object_ && c->object().poseVersion() != c->seenPose_) moveColliderObject(*c, true);
}

}  // namespace cb
