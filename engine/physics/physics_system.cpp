#include "engine/physics/physics_system.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/physics/bullet_bridge.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/contact_tracker.hpp"
#include "engine/physics/rigid_body.hpp"

namespace cb {

using bullet::toBt;
using bullet::toGlm;

namespace {

// Bullet's damping d shrinks velocity by (1 - d)^dt; this picks d so that one step of dt shrinks
// it by 1 / (1 + drag · dt).
float dampingFor(float drag, double dt) {
  if (!(drag > 0) || !(dt > 0)) return 0;
  return static_cast<float>(std::clamp(1.0 - std::pow(1.0 + drag * dt, -1.0 / dt), 0.0, 1.0));
}

// The body's Bullet frame: the object's pose moved to the centre of mass.
btTransform bodyPose(const RigidBody& b) {
  const SceneObject& o = b.object();
  glm::quat rot = o.rotation();
  return toBt(o.position() + rot * b.centerOfMass, rot);
}

btTransform colliderPose(const Collider& c) {
  return toBt(c.object().transformPoint(c.center), c.object().rotation());
}

// A part's pose in its body object's frame, through the local transforms between the two.
void partPose(const Collider& c, const RigidBody& b, glm::vec3& position, glm::quat& rotation) {
  glm::vec3 p = c.center;
  glm::quat r(1, 0, 0, 0);
  const SceneObject* top = &b.object();
  for (const SceneObject* o = &c.object(); o && o != top; o = o->parent()) {
    p = o->localPosition() + o->localRotation() * (o->localScale() * p);
    r = o->localRotation() * r;
  }
  position = top->lossyScale() * p;
  rotation = r;
}

bool nearlyEqual(const glm::vec3& a, const glm::vec3& b) { return glm::all(glm::lessThan(glm::abs(a - b), glm::vec3(1e-6f))); }
bool nearlyEqual(const glm::quat& a, const glm::quat& b) { return std::abs(glm::dot(a, b)) > 1.0f - 1e-7f; }

glm::vec3 angularVelocityBetween(const glm::quat& from, const glm::quat& to, double dt) {
  glm::quat dq = to * glm::inverse(from);
  if (dq.w < 0) dq = -dq;
  float s = std::sqrt(std::max(0.0f, 1.0f - dq.w * dq.w));
  if (s < 1e-6f) return glm::vec3(0.0f);
  float angle = 2.0f * std::acos(std::clamp(dq.w, -1.0f, 1.0f));
  return glm::vec3(dq.x, dq.y, dq.z) / s * (angle / static_cast<float>(dt));
}

}  // namespace

// ---------------------------------------------------------------- lifetime

PhysicsSystem::PhysicsSystem(Engine& engine) : engine_(engine), tracker_(std::make_unique<ContactTracker>()) {
  engine.addSystem(this);
  if (Scene* scene = engine.activeScene()) {
    createWorld();
    worldScene_ = scene;
  }
  std::vector<RigidBody*> bodies;
  std::vector<Collider*> colliders;
  engine.forEachObject([&](SceneObject& o) {
    if (o.destroyPending() || !o.activeInHierarchy()) return;
    for (auto& b : o.behaviours()) {
      if (!b->isActiveAndEnabled()) continue;
      if (auto* body = dynamic_cast<RigidBody*>(b.get())) bodies.push_back(body);
      else if (auto* c = dynamic_cast<Collider*>(b.get())) colliders.push_back(c);
    }
  });
  for (auto* b : bodies) addBody(*b);
  for (auto* c : colliders) addCollider(*c);
}

PhysicsSystem::~PhysicsSystem() {
  dropWorld();
  for (auto* c : colliders_) {
    c->system_ = nullptr;
    c->owner_ = nullptr;
  }
  for (auto* b : bodies_) {
    b->system_ = nullptr;
    b->parts_.clear();
  }
  engine_.removeSystem(this);
}

PhysicsSystem* PhysicsSystem::of(const Engine& engine) { return engine.system<PhysicsSystem>(); }

void PhysicsSystem::reportMissing(SceneObject& object) {
  // Once while the object that was reported lives on in the same engine (once a scene, in effect).
  static Ref<SceneObject> reported;
  if (SceneObject* last = reported.get(); last && &last->engine() == &object.engine()) return;
  reported = Ref<SceneObject>(&object);
  logWarning("'" + object.name + "' has colliders or rigid bodies but the engine has no PhysicsSystem; they do nothing");
}

btDiscreteDynamicsWorld* PhysicsSystem::world() const { return world_ ? &world_->dynamics() : nullptr; }

void PhysicsSystem::setGravity(const glm::vec3& g) {
  gravity_ = g;
  if (world_) world_->dynamics().setGravity(toBt(g));
  for (auto* b : bodies_)
    if (b->applied_.useGravity && !b->applied_.isKinematic) b->body_->setGravity(toBt(g));
}

std::size_t PhysicsSystem::triggerPairCount() const { return tracker_->triggerPairCount(); }

void PhysicsSystem::createWorld() {
  world_ = std::make_unique<bullet::World>();
  world_->dynamics().setGravity(toBt(gravity_));
  for (auto* c : colliders_) place(*c);
  for (auto* b : bodies_) markCompound(*b);
  flushCompounds();
}

void PhysicsSystem::dropWorld() {
  if (!world_) return;
  tracker_->clear();
  for (auto* b : bodies_)
    if (b->inWorld_) removeBodyFromWorld(*b);
  for (auto* c : colliders_) unplace(*c);
  for (auto* b : bodies_) {
    b->compoundDirty_ = false;
    b->body_->setCollisionShape(&bullet::emptyShape());
  }
  dirtyCompounds_.clear();
  awakeStatics_.clear();
  world_.reset();
}

void PhysicsSystem::sceneLoading(Scene& scene) {
  dropWorld();
  createWorld();
  worldScene_ = &scene;
}

void PhysicsSystem::sceneUnloading(Scene& scene) {
  if (&scene != worldScene_) return;
  dropWorld();
  worldScene_ = nullptr;
}

// ---------------------------------------------------------------- registration

void PhysicsSystem::addCollider(Collider& c) {
  if (c.system_) return;
  c.system_ = this;
  c.order_ = ++nextOrder_;
  colliders_.push_back(&c);
  c.owner_ = findOwner(c);
  place(c);
  flushCompounds();
}

void PhysicsSystem::removeCollider(Collider& c) {
  if (c.system_ != this) return;
  unplace(c);
  tracker_->forget(c);
  std::erase(colliders_, &c);
  c.system_ = nullptr;
  c.owner_ = nullptr;
  flushCompounds();
}

void PhysicsSystem::addBody(RigidBody& b) {
  if (b.system_) return;
  b.system_ = this;
  b.order_ = ++nextOrder_;
  bodies_.push_back(&b);
  b.body_->setLinearVelocity(btVector3(0, 0, 0));
  b.body_->setAngularVelocity(btVector3(0, 0, 0));
  b.body_->clearForces();
  configureBody(b, true);
  markCompound(b);
  // Colliders already there below it become its parts (up to a nearer body).
  for (Collider* c : b.object().getAllInChildren<Collider>())
    if (c->system_ == this)
      if (RigidBody* owner = findOwner(*c); owner != c->owner_) rehome(*c, owner);
  flushCompounds();
}

void PhysicsSystem::removeBody(RigidBody& b) {
  if (b.system_ != this) return;
  if (b.inWorld_) removeBodyFromWorld(b);
  tracker_->forgetBody(b);
  std::erase(bodies_, &b);
  b.system_ = nullptr;
  std::vector<Collider*> riders;
  for (auto* c : colliders_)
    if (c->owner_ == &b) riders.push_back(c);
  for (auto* c : riders) rehome(*c, findOwner(*c));
  flushCompounds();
  std::erase(dirtyCompounds_, &b);
  b.compoundDirty_ = false;
  b.parts_.clear();
  while (b.compound_->getNumChildShapes() > 0) b.compound_->removeChildShapeByIndex(b.compound_->getNumChildShapes() - 1);
  b.body_->setCollisionShape(&bullet::emptyShape());
}

void PhysicsSystem::applyBody(RigidBody& b) {
  if (b.system_ != this) return;
  rebuildCompound(b);
}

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

RigidBody* PhysicsSystem::findOwner(Collider& c) const {
  c.seenParent_ = c.object().parent();
  c.seenRoot_ = c.object().root();
  for (const SceneObject* o = &c.object(); o; o = o->parent())
    for (auto& b : o->behaviours())
      if (auto* body = dynamic_cast<RigidBody*>(b.get()); body && body->system_ == this) return body;
  return nullptr;
}

void PhysicsSystem::rehome(Collider& c, RigidBody* owner) {
  unplace(c);
  tracker_->forget(c);
  c.owner_ = owner;
  place(c);
}

// ---------------------------------------------------------------- Bullet objects

bool PhysicsSystem::buildShape(Collider& c) {
  glm::vec3 scale = glm::abs(c.object().lossyScale());
  Collider::ShapeParams params = c.shapeParams();
  bool same = c.built_.shape && params == c.builtParams_ && scale == c.builtScale_;
  c.builtParams_ = params;
  c.builtScale_ = scale;
  c.builtTrigger_ = c.isTrigger;
  if (const char* why = c.unusableReason(c.owner_ != nullptr)) {
    if (!c.warned_) {
      logWarning("'" + c.object().name + "': " + std::string(c.typeName()) + ": " + why);
      c.warned_ = true;
    }
    c.built_ = {};
    return false;
  }
  if (!same) {
    c.built_ = c.makeShape(scale);
    if (!c.built_.shape) return false;
    bullet::tag(*c.built_.shape, c);
  }
  return true;
}

void PhysicsSystem::place(Collider& c) {
  if (!world_ || c.placement_ != Collider::Placement::None) return;
  if (!buildShape(c)) return;
  btCollisionShape* shape = c.built_.shape.get();
  if (c.owner_ && !c.isTrigger) {
    c.placement_ = Collider::Placement::Part;
    auto& parts = c.owner_->parts_;
    auto at = std::upper_bound(parts.begin(), parts.end(), &c,
                               [](const Collider* x, const Collider* y) { return x->order_ < y->order_; });
    parts.insert(at, &c);
    markCompound(*c.owner_);
    return;
  }
  int group;
  if (!c.isTrigger) {
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
    c.object_ = std::make_unique<btRigidBody>(info);
    c.placement_ = Collider::Placement::Static;
    group = bullet::kStaticSolid;
  } else {
    c.object_ = std::make_unique<btCollisionObject>();
    c.object_->setCollisionShape(shape);
    int flags = c.object_->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (c.owner_) {
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
      c.object_->setActivationState(DISABLE_DEACTIVATION);
      c.placement_ = Collider::Placement::BodyTrigger;
      group = bullet::kBodyTrigger;
    } else {
      flags |= btCollisionObject::CF_STATIC_OBJECT;
      c.object_->setActivationState(ISLAND_SLEEPING);
      c.placement_ = Collider::Placement::Trigger;
      group = bullet::kStaticTrigger;
    }
    c.object_->setCollisionFlags(flags);
  }
  bullet::tag(*c.object_, c, bullet::Kind::Collider);
  c.object_->setWorldTransform(colliderPose(c));
  c.seenPose_ = c.object().poseVersion();
  c.poseKnown_ = true;
  if (c.placement_ == Collider::Placement::Static)
    world_->dynamics().addRigidBody(static_cast<btRigidBody*>(c.object_.get()), group, bullet::maskOf(group));
  else
    world_->dynamics().addCollisionObject(c.object_.get(), group, bullet::maskOf(group));
}

void PhysicsSystem::unplace(Collider& c) {
  switch (c.placement_) {
    case Collider::Placement::None: return;
    case Collider::Placement::Part: {
      RigidBody& b = *c.owner_;
      if (b.inWorld_) removeBodyFromWorld(b);
      b.compound_->removeChildShape(c.built_.shape.get());
      std::erase(b.parts_, &c);
      markCompound(b);
      break;
    }
    case Collider::Placement::Static:
      world_->dynamics().removeRigidBody(static_cast<btRigidBody*>(c.object_.get()));
      break;
    case Collider::Placement::Trigger:
    case Collider::Placement::BodyTrigger:
      world_->dynamics().removeCollisionObject(c.object_.get());
      break;
  }
  if (c.object_) {
    bullet::untag(*c.object_);
    c.object_.reset();
  }
  if (c.temporarilyAwake_) {
    std::erase(awakeStatics_, &c);
    c.temporarilyAwake_ = false;
  }
  c.placement_ = Collider::Placement::None;
}

void PhysicsSystem::markCompound(RigidBody& b) {
  if (b.compoundDirty_) return;
  b.compoundDirty_ = true;
  dirtyCompounds_.push_back(&b);
}

void PhysicsSystem::flushCompounds() {
  while (!dirtyCompounds_.empty()) {
    auto dirty = std::move(dirtyCompounds_);
    dirtyCompounds_.clear();
    for (auto* b : dirty) {
      if (b->system_ != this) {
        b->compoundDirty_ = false;
        continue;
      }
      if (b->compoundDirty_) rebuildCompound(*b);
    }
  }
}

void PhysicsSystem::rebuildCompound(RigidBody& b) {
  b.compoundDirty_ = false;
  if (b.inWorld_) removeBodyFromWorld(b);
  btCompoundShape& compound = *b.compound_;
  while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
  for (Collider* p : b.parts_) {
    partPose(*p, b, p->partPosition_, p->partRotation_);
    compound.addChildShape(toBt(p->partPosition_ - b.centerOfMass, p->partRotation_), p->built_.shape.get());
  }
  // One collider sitting at the body's centre needs no compound around it.
  btCollisionShape* shape = &compound;
  if (b.parts_.empty()) shape = &bullet::emptyShape();
  else if (b.parts_.size() == 1 && nearlyEqual(b.parts_[0]->partPosition_ - b.centerOfMass, glm::vec3(0.0f)) &&
           nearlyEqual(b.parts_[0]->partRotation_, glm::quat(1, 0, 0, 0)))
    shape = b.parts_[0]->built_.shape.get();
  b.body_->setCollisionShape(shape);
  configureBody(b, false);
  if (world_ && b.system_ == this) addBodyToWorld(b);
}

void PhysicsSystem::configureBody(RigidBody& b, bool fresh) {
  btRigidBody& rb = *b.body_;
  const RigidBody::Applied want = b.wanted();
  const bool modeChanged = fresh || want.isKinematic != b.applied_.isKinematic;
  btTransform pose = bodyPose(b);
  if (want.isKinematic) {
    rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    rb.setMassProps(0, btVector3(0, 0, 0));
    rb.forceActivationState(DISABLE_DEACTIVATION);
    if (modeChanged) {
      rb.setLinearVelocity(btVector3(0, 0, 0));
      rb.setAngularVelocity(btVector3(0, 0, 0));
      b.lastPosition_ = toGlm(pose.getOrigin());
      b.lastRotation_ = b.object().rotation();
      b.seenPose_ = b.object().poseVersion();
      b.poseKnown_ = true;
    }
  } else {
    rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    float m = want.mass;
    if (!(m > 0)) {
      if (!b.warned_) {
        logWarning("'" + b.object().name + "': a rigid body needs a mass above zero; it moves as 1 kg");
        b.warned_ = true;
      }
      m = 1;
    }
    btVector3 inertia(0.1f * m, 0.1f * m, 0.1f * m);  // a half-metre ball, for a body with no shape
    if (!b.parts_.empty()) b.body_->getCollisionShape()->calculateLocalInertia(m, inertia);
    rb.setMassProps(m, inertia);
    if (modeChanged) {
      rb.forceActivationState(ACTIVE_TAG);
      rb.activate(true);
    }
    b.seenPose_ = b.object().poseVersion();
    b.poseKnown_ = true;
  }
  const int c = want.constraints;
  rb.setLinearFactor(btVector3(c & Freeze::positionX ? 0 : 1, c & Freeze::positionY ? 0 : 1, c & Freeze::positionZ ? 0 : 1));
  rb.setAngularFactor(btVector3(c & Freeze::rotationX ? 0 : 1, c & Freeze::rotationY ? 0 : 1, c & Freeze::rotationZ ? 0 : 1));
  const double dt = engine_.time().fixedDeltaTime;
  rb.setDamping(dampingFor(want.drag, dt), dampingFor(want.angularDrag, dt));
  if (want.useGravity && !want.isKinematic) {
    rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(toBt(gravity_));
  } else {
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(btVector3(0, 0, 0));
  }
  rb.updateInertiaTensor();
  rb.setWorldTransform(pose);
  // A kinematic body keeps where it was, so its next step still knows how fast it moved.
  if (!want.isKinematic || modeChanged) rb.setInterpolationWorldTransform(pose);
  b.applied_ = want;
}

void PhysicsSystem::addBodyToWorld(RigidBody& b) {
  const int group = b.applied_.isKinematic ? bullet::kKinematic : bullet::kDynamic;
  world_->dynamics().addRigidBody(b.body_.get(), group, bullet::maskOf(group));
  b.inWorld_ = true;
}

void PhysicsSystem::removeBodyFromWorld(RigidBody& b) {
  world_->dynamics().removeRigidBody(b.body_.get());
  b.inWorld_ = false;
}

// ---------------------------------------------------------------- the step

void PhysicsSystem::physicsStep(double dt) {
  if (!world_ || !(dt > 0)) return;
  syncBeforeStep(dt);
  // One Bullet step of exactly the engine's step: no sub-steps, no interpolation.
  world_->dynamics().stepSimulation(static_cast<btScalar>(dt), 0);
  syncAfterStep();
  tracker_->scan(world_->dispatcher());
}

void PhysicsSystem::physicsEvents() { tracker_->deliver(); }

bool PhysicsSystem::colliderChanged(const Collider& c) const {
  return c.isTrigger != c.builtTrigger_ || !(c.shapeParams() == c.builtParams_) ||
         glm::abs(c.object().lossyScale()) != c.builtScale_;
}

void PhysicsSystem::syncParts(RigidBody& b) {
  for (Collider* p : b.parts_) {
    if (&p->object() == &b.object()) continue;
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

void PhysicsSystem::syncBeforeStep(double dt) {
  // Changed configuration first: it may rebuild shapes and re-add bodies.
  for (Collider* c : colliders_) {
    SceneObject& o = c->object();
    if (o.parent() != c->seenParent_ || o.root() != c->seenRoot_)
      if (RigidBody* owner = findOwner(*c); owner != c->owner_) rehome(*c, owner);
    if (!colliderChanged(*c)) continue;
    const bool triggerChanged = c->isTrigger != c->builtTrigger_;
    unplace(*c);
    if (triggerChanged) tracker_->forget(*c);
    place(*c);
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

  for (Collider* c : colliders_)
    if (c->object_ && c->object().poseVersion() != c->seenPose_) moveColliderObject(*c, false);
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
  for (Collider* c : colliders_)
    if (c->placement_ == Collider::Placement::BodyTrigger && c->object().poseVersion() != c->seenPose_)
      moveColliderObject(*c, true);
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
  for (Collider* c : colliders_)
    if (c->object_ && c->object().poseVersion() != c->seenPose_) moveColliderObject(*c, true);
}

}  // namespace cb
