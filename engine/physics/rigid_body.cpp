/*
 * Wraps one Bullet body that lives as long as the behaviour and passes velocities, forces and
 * sleep on to it. The public settings are only requests: PhysicsSystem compares wanted() with what
 * it last applied at each step, while setKinematic and setFreezeRotation have them applied at
 * once. Pose setters write the scene object first; whether Bullet sees a jump or a motion depends
 * on which setter was used. Enabling clears velocities and pending forces, so those set earlier
 * are lost.
 */
#include "engine/physics/rigid_body.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/physics/bullet_bridge.hpp"
#include "engine/physics/physics_system.hpp"

namespace cb {

using bullet::toBt;
using bullet::toGlm;

RigidBody::RigidBody() { createBody(); }

// Copies the settings only. The copy gets a Bullet body and compound of its own, at rest.
RigidBody::RigidBody(const RigidBody& o)
    : Behaviour(o),
      mass(o.mass),
      drag(o.drag),
      angularDrag(o.angularDrag),
      useGravity(o.useGravity),
      isKinematic(o.isKinematic),
      constraints(o.constraints),
      centerOfMass(o.centerOfMass) {
  createBody();
}

RigidBody::~RigidBody() {
  // The system and its world hold plain pointers to this body, so it must leave them before its
  // members go.
  if (system_) system_->removeBody(*this);
}

void RigidBody::createBody() {
  compound_ = std::make_unique<btCompoundShape>();
  // Starts on the shared empty shape with mass 1, whatever the mass field says.
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &bullet::emptyShape());
  body_ = std::make_unique<btRigidBody>(info);
  // The tag is how queries get from a Bullet object back to the behaviour.
  bullet::tag(*body_, *this, bullet::Kind::Body);
}

// A setting left out of this snapshot would not be noticed when its field changes.
RigidBody::Applied RigidBody::wanted() const {
  return {mass, drag, angularDrag, useGravity, isKinematic, constraints, centerOfMass};
}

void RigidBody::setKinematic(bool kinematic) {
  isKinematic = kinematic;
  if (system_) system_->applyBody(*this);
}

void RigidBody::setFreezeRotation(bool freeze) {
  // Only the rotation bits change, so frozen positions stay frozen. Unfreezing also clears
  // rotation axes that were frozen singly.
  constraints = freeze ? (constraints | Freeze::rotation) : (constraints & ~Freeze::rotation);
  if (system_) system_->applyBody(*this);
}

glm::vec3 RigidBody::velocity() const { return toGlm(body_->getLinearVelocity()); }

void RigidBody::setVelocity(const glm::vec3& v) {
  body_->setLinearVelocity(toBt(v));
  // Bullet does not wake a body when its velocity is set; a zero velocity leaves a sleeping one
  // asleep.
  if (glm::dot(v, v) > 0) body_->activate();
}

glm::vec3 RigidBody::angularVelocity() const { return toGlm(body_->getAngularVelocity()); }

void RigidBody::setAngularVelocity(const glm::vec3& w) {
  body_->setAngularVelocity(toBt(w));
  if (glm::dot(w, w) > 0) body_->activate();
}

glm::vec3 RigidBody::pointVelocity(const glm::vec3& worldPoint) const {
  // Bullet wants the offset from the centre of mass in world axes and returns v + w x r: v (1, 0,
  // 0), w (0, 0, 2) and r (0, 1, 0) give (-1, 0, 0).
  return toGlm(body_->getVelocityInLocalPoint(toBt(worldPoint) - body_->getCenterOfMassPosition()));
}

void RigidBody::addForce(const glm::vec3& force, ForceMode mode) {
  if (isKinematic) return;
  btVector3 f = toBt(force);
  // The mass Bullet works with now, not the field. An inverse of 0 means immovable and gives 0,
  // which turns the two mass-free modes into no push at all.
  float m = body_->getInvMass() > 0 ? 1.0f / body_->getInvMass() : 0.0f;
  switch (mode) {
    case ForceMode::Force:
      // Forces add up until the next step spends them; impulses change the velocity immediately.
      body_->applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      // Multiplying by the mass cancels Bullet's later division: at mass 4, an acceleration of 2
      // becomes a force of 8.
      body_->applyCentralForce(f * m);
      break;
    case ForceMode::Impulse:
      body_->applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      body_->applyCentralImpulse(f * m);
      break;
  }
  body_->activate();
}

void RigidBody::addRelativeForce(const glm::vec3& localForce, ForceMode mode) {
  addForce(object().rotation() * localForce, mode);
}

void RigidBody::addTorque(const glm::vec3& torque, ForceMode mode) {
  if (isKinematic) return;
  btVector3 t = toBt(torque);
  switch (mode) {
    case ForceMode::Force:
      body_->applyTorque(t);
      break;
    case ForceMode::Impulse:
      body_->applyTorqueImpulse(t);
      break;
    // Spin changes that ignore the inertia, kept to the axes the body may turn about.
    case ForceMode::Acceleration:
      // Added to the spin right away, not gathered for the step: 5 with a fixed step of 0.02 adds
      // 0.1 radians per second.
      body_->setAngularVelocity(body_->getAngularVelocity() +
                                t * body_->getAngularFactor() *
                                    static_cast<float>(time().fixedDeltaTime));
      break;
    case ForceMode::VelocityChange:
      body_->setAngularVelocity(body_->getAngularVelocity() + t * body_->getAngularFactor());
      break;
  }
  body_->activate();
}

void RigidBody::addForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                                   ForceMode mode) {
  if (isKinematic) return;
  // The offset is the lever arm, and Bullet adds the torque rel x f: a force of (0, 0, 10) at (2,
  // 0, 0) gives (0, -20, 0).
  btVector3 rel = toBt(worldPoint) - body_->getCenterOfMassPosition();
  btVector3 f = toBt(force);
  float m = body_->getInvMass() > 0 ? 1.0f / body_->getInvMass() : 0.0f;
  switch (mode) {
    case ForceMode::Force:
      body_->applyForce(f, rel);
      break;
    case ForceMode::Acceleration:
      body_->applyForce(f * m, rel);
      break;
    case ForceMode::Impulse:
      body_->applyImpulse(f, rel);
      break;
    case ForceMode::VelocityChange:
      body_->applyImpulse(f * m, rel);
      break;
  }
  body_->activate();
}

glm::vec3 RigidBody::position() const { return object().position(); }
glm::quat RigidBody::rotation() const { return object().rotation(); }

void RigidBody::setPosition(const glm::vec3& p) {
  object().setPosition(p);
  // Teleporting resets the pose Bullet derives motion from, so a kinematic body gets no velocity
  // from the jump. A dynamic one keeps its velocity and is woken.
  if (system_) system_->teleport(*this);
}

void RigidBody::setRotation(const glm::quat& q) {
  object().setRotation(q);
  if (system_) system_->teleport(*this);
}

// Leaves Bullet alone until the next sync, which gives a kinematic body the velocity of the move:
// 0.5 units in a step of 0.02 is 25 per second, and it pushes others with that. A dynamic body
// simply jumps.
void RigidBody::movePosition(const glm::vec3& p) { object().setPosition(p); }
void RigidBody::moveRotation(const glm::quat& q) { object().setRotation(q); }

glm::vec3 RigidBody::worldCenterOfMass() const {
  // Uses the object's pose and the field as they are now, so it can differ from Bullet's centre
  // until the next sync.
  return object().position() + object().rotation() * centerOfMass;
}

bool RigidBody::isSleeping() const { return body_->getActivationState() == ISLAND_SLEEPING; }

void RigidBody::sleep() {
  if (isKinematic) return;
  // Zeroed first, or the body would go on with its old motion once something wakes it.
  body_->setLinearVelocity(btVector3(0, 0, 0));
  body_->setAngularVelocity(btVector3(0, 0, 0));
  body_->setActivationState(ISLAND_SLEEPING);
}

void RigidBody::wakeUp() {
  if (!isKinematic) body_->activate(true);
}

void RigidBody::onEnable() {
  if (auto* physics = service<PhysicsSystem>()) physics->addBody(*this);
  else PhysicsSystem::reportMissing(object());
}

void RigidBody::onDisable() {
  if (system_) system_->removeBody(*this);
}

void RigidBody::onDestroy() {
  // Does nothing if onDisable came first, because removeBody clears system_.
  if (system_) system_->removeBody(*this);
}

void RigidBody::describe(Fields& f) {
  f.field("mass", mass);
  f.field("drag", drag);
  f.field("angularDrag", angularDrag);
  f.field("useGravity", useGravity);
  f.field("isKinematic", isKinematic);
  f.field("constraints", constraints);
  f.field("centerOfMass", centerOfMass);
}

}  // namespace cb
