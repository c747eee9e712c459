/*
 * Keeps the registered colliders and bodies of one engine, decides when their Bullet world exists,
 * and runs each step. Registration numbers every newcomer, ties colliders to the nearest body
 * above them and places them; the lists outlive the world, so a scene change only empties it and
 * fills a new one. Changes to compounds are gathered and settled by flushCompounds at the end of
 * an operation. A step copies poses in, advances Bullet, copies poses out and scans contacts,
 * whose events go out later in physicsEvents.
 */
#include "engine/physics/physics_system.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/physics/bullet_bridge.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/contact_tracker.hpp"
#include "engine/physics/rigid_body.hpp"

namespace cb {

using bullet::toBt;

// ---------------------------------------------------------------- lifetime

PhysicsSystem::PhysicsSystem(Engine& engine)
    : engine_(engine), tracker_(std::make_unique<ContactTracker>()) {
  engine.addSystem(this);
  // With no active scene there is no world yet; whatever is added below waits in the lists until
  // sceneLoading creates one.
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
      if (auto* body = behaviourAs<RigidBody>(b.get())) bodies.push_back(body);
      else if (auto* c = behaviourAs<Collider>(b.get())) colliders.push_back(c);
    }
  });
  // Bodies go first, so that each collider finds its owner at once and need not be placed a second
  // time.
  for (auto* b : bodies) addBody(*b);
  for (auto* c : colliders) addCollider(*c);
}

// The world is emptied while the links are still intact. Clearing system_ then keeps behaviours
// that outlive the system from calling back into it when they are disabled or destroyed.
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

PhysicsSystem* PhysicsSystem::of(const Engine& engine) { return engine.service<PhysicsSystem>(); }

void PhysicsSystem::reportMissing(SceneObject& object) {
  // Once while the object that was reported lives on in the same engine (once a scene, in effect).
  static Ref<SceneObject> reported;
  if (SceneObject* last = reported.get(); last && &last->engine() == &object.engine()) return;
  reported = Ref<SceneObject>(&object);
  logWarning(
      "'" + object.name +
      "' has colliders or rigid bodies but the engine has no PhysicsSystem; they do nothing");
}

btDiscreteDynamicsWorld* PhysicsSystem::world() const {
  return world_ ? &world_->dynamics() : nullptr;
}

void PhysicsSystem::setGravity(const glm::vec3& g) {
  gravity_ = g;
  if (world_) world_->dynamics().setGravity(toBt(g));
  // Bullet's world passes new gravity only to bodies that are awake, so sleeping ones are set
  // here. applied_ is asked, not the public fields, which may hold changes Bullet has not been
  // given yet.
  for (auto* b : bodies_)
    if (b->applied_.useGravity && !b->applied_.isKinematic) b->body_->setGravity(toBt(g));
}

void PhysicsSystem::setTriggersMeetTriggers(bool meet) {
  if (meet == triggersMeetTriggers_) return;
  triggersMeetTriggers_ = meet;
  if (!world_) return;
  // Placed afresh with their new masks; pairs they keep are found again within the next step.
  for (Collider* c : colliders_)
    if (c->placement_ == Collider::Placement::Trigger ||
        c->placement_ == Collider::Placement::BodyTrigger) {
      // The tracker is not told to forget, unlike in rehome, so a pair that still overlaps carries
      // on without a fresh enter.
      unplace(*c);
      place(*c);
    }
}

std::size_t PhysicsSystem::triggerPairCount() const { return tracker_->triggerPairCount(); }

void PhysicsSystem::createWorld() {
  world_ = std::make_unique<bullet::World>();
  world_->dynamics().setGravity(toBt(gravity_));
  // Owners are known from registration, so parts are placed first and the single flush at the end
  // builds the compounds.
  for (auto* c : colliders_) place(*c);
  for (auto* b : bodies_) markCompound(*b);
  flushCompounds();
}

// Takes everything out before the world is destroyed, but leaves the registration lists and owners
// for the next createWorld.
void PhysicsSystem::dropWorld() {
  if (!world_) return;
  tracker_->clear();
  for (auto* b : bodies_)
    if (b->inWorld_) removeBodyFromWorld(*b);
  for (auto* c : colliders_) unplace(*c);
  for (auto* b : bodies_) {
    // Marks still set here would refer to the old world; createWorld marks every body again.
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
  // A new scene may load before the old one unloads: after B has loaded, the unloading of A must
  // not take B's world away.
  if (&scene != worldScene_) return;
  dropWorld();
  worldScene_ = nullptr;
}

// ---------------------------------------------------------------- registration

void PhysicsSystem::addCollider(Collider& c) {
  if (c.system_) return;
  c.system_ = this;
  // Numbers only rise and are never reused, so appending keeps colliders_ sorted by order_, which
  // the merge in syncBeforeStep relies on. A collider that is added again goes to the end.
  c.order_ = ++nextOrder_;
  colliders_.push_back(&c);
  // Its moves reach the sync through the engine's list of moved objects.
  c.object().watchPose();
  c.owner_ = findOwner(c);
  place(c);
  flushCompounds();
}

void PhysicsSystem::removeCollider(Collider& c) {
  if (c.system_ != this) return;
  // Done while system_ and owner_ are still set; the flush at the end then settles the body it
  // leaves.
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
  // The Bullet body outlives its registration, so speed and forces from before a disable are
  // wiped.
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
  // Cleared before the riders look for owners: findOwner then passes over this body and finds one
  // further up, or none.
  b.system_ = nullptr;
  std::vector<Collider*> riders;
  for (auto* c : colliders_)
    if (c->owner_ == &b) riders.push_back(c);
  for (auto* c : riders) rehome(*c, findOwner(*c));
  flushCompounds();
  // Rehoming can mark this body once more, so the mark goes last; a pointer left in the list could
  // outlive the body, as its destructor comes through here.
  std::erase(dirtyCompounds_, &b);
  b.compoundDirty_ = false;
  b.parts_.clear();
  while (b.compound_->getNumChildShapes() > 0)
    b.compound_->removeChildShapeByIndex(b.compound_->getNumChildShapes() - 1);
  b.body_->setCollisionShape(&bullet::emptyShape());
}

// Rebuilds at once, where a plain field change waits for the next step's comparison with wanted().
void PhysicsSystem::applyBody(RigidBody& b) {
  if (b.system_ != this) return;
  rebuildCompound(b);
}

RigidBody* PhysicsSystem::findOwner(Collider& c) const {
  // Noted for syncBeforeStep, which searches again only when the parent or root differs from
  // these.
  c.seenParent_ = c.object().parent();
  c.seenRoot_ = c.object().root();
  for (const SceneObject* o = &c.object(); o; o = o->parent())
    for (auto& b : o->behaviours())
      if (auto* body = behaviourAs<RigidBody>(b.get()); body && body->system_ == this) return body;
  return nullptr;
}

// Unplacing comes before the owner changes, while the collider is still tied to its old body.
// Callers must run flushCompounds afterwards.
void PhysicsSystem::rehome(Collider& c, RigidBody* owner) {
  unplace(c);
  tracker_->forget(c);
  c.owner_ = owner;
  place(c);
}

// ---------------------------------------------------------------- the step

void PhysicsSystem::physicsStep(double dt) {
  if (!world_) {
    // Nothing to keep in step: what moved meanwhile is placed afresh with the next world.
    movedObjects_.clear();
    engine_.takeMovedObjects(movedObjects_);
  }
  // The negated test also stops NaN; syncBeforeStep divides by dt to get kinematic velocities.
  if (!world_ || !(dt > 0)) return;
  syncBeforeStep(dt);
  // One Bullet step of exactly the engine's step: no sub-steps, no interpolation.
  world_->dynamics().stepSimulation(static_cast<btScalar>(dt), 0);
  syncAfterStep();
  tracker_->scan(world_->dispatcher());
}

void PhysicsSystem::physicsEvents() { tracker_->deliver(); }

}  // namespace cb
