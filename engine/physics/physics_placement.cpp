// PhysicsSystem: the Bullet objects behind colliders and bodies, made and put in the world.

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/bullet_bridge.hpp"
#include "engine/physics/contact_tracker.hpp"
#include "engine/physics/physics_poses.hpp"
#include "engine/physics/physics_system.hpp"

namespace cb {

using namespace bullet;

// Returns true when built_ holds a usable shape, making a new one only if the parameters or the
// scale changed. On failure built_ is left empty, which forces a fresh build next time.
bool PhysicsSystem::buildShape(Collider& c) {
  // Mirroring is ignored: a scale of (-2, 1, 1) builds the same shape as (2, 1, 1).
  glm::vec3 scale = glm::abs(c.object().lossyScale());
  Collider::ShapeParams params = c.shapeParams();
  // Has to be worked out before the next lines overwrite the values it compares with.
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

// With trigger meetings switched off, a trigger's mask loses both trigger groups; solid groups
// keep theirs.
int PhysicsSystem::maskFor(int group) const {
  const int mask = bullet::maskOf(group);
  const bool trigger = group == bullet::kStaticTrigger || group == bullet::kBodyTrigger;
  return trigger && !triggersMeetTriggers_ ? mask & ~(bullet::kStaticTrigger | bullet::kBodyTrigger)
                                           : mask;
}

// A solid collider on a body becomes a part of it, a solid one without a body gets a static body
// of its own, and a trigger gets a plain collision object. Does nothing without a world or when
// already placed.
void PhysicsSystem::place(Collider& c) {
  if (!world_ || c.placement_ != Collider::Placement::None) return;
  if (!buildShape(c)) return;
  btCollisionShape* shape = c.built_.shape.get();
  if (c.owner_ && !c.isTrigger) {
    c.placement_ = Collider::Placement::Part;
    auto& parts = c.owner_->parts_;
    // Parts stay sorted by order, whatever order they are placed in: 5 goes between 2 and 7.
    auto at = std::upper_bound(
        parts.begin(), parts.end(), &c,
        [](const Collider* x, const Collider* y) { return x->order_ < y->order_; });
    parts.insert(at, &c);
    // The part reaches the world only when flushCompounds() rebuilds the body.
    markCompound(*c.owner_);
    return;
  }
  int group;
  if (!c.isTrigger) {
    // Zero mass makes this a static body for Bullet.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
    c.object_ = std::make_unique<btRigidBody>(info);
    c.placement_ = Collider::Placement::Static;
    group = bullet::kStaticSolid;
  } else {
    c.object_ = std::make_unique<btCollisionObject>();
    c.object_->setCollisionShape(shape);
    int flags = c.object_->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (c.owner_) {
      // This trigger travels with its body, so it is kinematic and never sleeps; Bullet skips
      // pairs in which both objects are asleep.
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
  // The pose is set before the object is added, because Bullet computes its bounding box on
  // adding.
  c.object_->setWorldTransform(colliderPose(c));
  c.seenPose_ = c.object().poseVersion();
  c.poseKnown_ = true;
  if (c.placement_ == Collider::Placement::Static)
    world_->dynamics().addRigidBody(static_cast<btRigidBody*>(c.object_.get()), group,
                                    maskFor(group));
  else world_->dynamics().addCollisionObject(c.object_.get(), group, maskFor(group));
}

// Takes the collider out of the world before its Bullet object is destroyed. The built shape
// stays, so placing it again unchanged can reuse it.
void PhysicsSystem::unplace(Collider& c) {
  switch (c.placement_) {
    case Collider::Placement::None:
      return;
    case Collider::Placement::Part: {
      RigidBody& b = *c.owner_;
      // The body leaves the world before its shape changes, and comes back when the marked
      // compound is rebuilt.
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
    // The list holds plain pointers, so the collider must not stay in it once unplaced.
    std::erase(awakeStatics_, &c);
    c.temporarilyAwake_ = false;
  }
  c.placement_ = Collider::Placement::None;
}

// The flag keeps each body in the list once, however many of its parts change before the flush.
void PhysicsSystem::markCompound(RigidBody& b) {
  if (b.compoundDirty_) return;
  b.compoundDirty_ = true;
  dirtyCompounds_.push_back(&b);
}

void PhysicsSystem::flushCompounds() {
  // Works on a moved-out list and loops again, so bodies marked during a rebuild are handled too.
  // Those no longer in this system just lose their flag.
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
  // Removing from the back leaves the indexes of the remaining children alone.
  while (compound.getNumChildShapes() > 0)
    compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
  for (Collider* p : b.parts_) {
    partPose(*p, b, p->partPosition_, p->partRotation_);
    p->partSeenPose_ = p->object().poseVersion();
    p->partCenter_ = p->center;
    // Bullet puts a body's origin at its centre of mass, so parts are shifted by it: a part at (0,
    // 1, 0) with the centre at (0, 0.5, 0) goes to (0, 0.5, 0).
    compound.addChildShape(toBt(p->partPosition_ - b.centerOfMass, p->partRotation_),
                           p->built_.shape.get());
  }
  // One collider sitting at the body's centre needs no compound around it.
  btCollisionShape* shape = &compound;
  if (b.parts_.empty()) shape = &bullet::emptyShape();
  else if (b.parts_.size() == 1 &&
           nearlyEqual(b.parts_[0]->partPosition_ - b.centerOfMass, glm::vec3(0.0f)) &&
           nearlyEqual(b.parts_[0]->partRotation_, glm::quat(1, 0, 0, 0)))
    shape = b.parts_[0]->built_.shape.get();
  b.body_->setCollisionShape(shape);
  // Needs the shape set above to compute inertia, and must come before addBodyToWorld(), which
  // picks the group from the settings applied here.
  configureBody(b, false);
  if (world_ && b.system_ == this) addBodyToWorld(b);
}

// Brings the Bullet body in line with the wanted settings. A fresh body counts as a mode change,
// but a dynamic one keeps the velocity it already has.
void PhysicsSystem::configureBody(RigidBody& b, bool fresh) {
  btRigidBody& rb = *b.body_;
  const RigidBody::Applied want = b.wanted();
  const bool modeChanged = fresh || want.isKinematic != b.applied_.isKinematic;
  btTransform pose = bodyPose(b);
  if (want.isKinematic) {
    rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    rb.setMassProps(0, btVector3(0, 0, 0));
    // Forced, because Bullet's ordinary setter does not leave the states that disable deactivation
    // or simulation.
    rb.forceActivationState(DISABLE_DEACTIVATION);
    if (modeChanged) {
      rb.setLinearVelocity(btVector3(0, 0, 0));
      rb.setAngularVelocity(btVector3(0, 0, 0));
      // The last pose becomes the present one, so earlier movement does not count as kinematic
      // speed. The position is that of the centre of mass, not of the object.
      b.lastPosition_ = toGlm(pose.getOrigin());
      b.lastRotation_ = b.object().rotation();
      b.seenPose_ = b.object().poseVersion();
      b.poseKnown_ = true;
    }
  } else {
    rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    float m = want.mass;
    // Written this way round so that NaN is caught along with zero and negative masses.
    if (!(m > 0)) {
      if (!b.warned_) {
        logWarning("'" + b.object().name +
                   "': a rigid body needs a mass above zero; it moves as 1 kg");
        b.warned_ = true;
      }
      m = 1;
    }
    // For a ball this is 0.4 · m · r², which with r = 0.5 gives 0.1 · m.
    btVector3 inertia(0.1f * m, 0.1f * m, 0.1f * m);  // a half-metre ball, for a body with no shape
    if (!b.parts_.empty()) b.body_->getCollisionShape()->calculateLocalInertia(m, inertia);
    rb.setMassProps(m, inertia);
    if (modeChanged) {
      // A body released from kinematic starts at rest: the speed of the last move made by hand
      // (a teleport, a bus parked by a script) is not a velocity it should keep.
      if (!fresh) {
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
      }
      rb.forceActivationState(ACTIVE_TAG);
      rb.activate(true);
    }
    b.seenPose_ = b.object().poseVersion();
    b.poseKnown_ = true;
  }
  const int c = want.constraints;
  // A factor of 0 blocks an axis: freezing only positionY gives (1, 0, 1).
  rb.setLinearFactor(btVector3(c & Freeze::positionX ? 0 : 1, c & Freeze::positionY ? 0 : 1,
                               c & Freeze::positionZ ? 0 : 1));
  rb.setAngularFactor(btVector3(c & Freeze::rotationX ? 0 : 1, c & Freeze::rotationY ? 0 : 1,
                                c & Freeze::rotationZ ? 0 : 1));
  const double dt = engine_.time().fixedDeltaTime;
  // Depends on the step length: drag 1 at 0.02 s gives a damping of about 0.628, which slows the
  // body by 1 / 1.02 per step.
  rb.setDamping(dampingFor(want.drag, dt), dampingFor(want.angularDrag, dt));
  if (want.useGravity && !want.isKinematic) {
    rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    // Comes after setMassProps(), since Bullet turns the acceleration into a force using the
    // current mass.
    rb.setGravity(toBt(gravity_));
  } else {
    // Without this flag, adding a dynamic body to the world would give it the world's gravity
    // again.
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(btVector3(0, 0, 0));
  }
  rb.updateInertiaTensor();
  rb.setWorldTransform(pose);
  // A kinematic body keeps where it was, so its next step still knows how fast it moved.
  if (!want.isKinematic || modeChanged) rb.setInterpolationWorldTransform(pose);
  // Stored last, as the mode change above is found by comparing with the old settings.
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

}  // namespace cb
