// Ray casts and overlap queries of PhysicsSystem.

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.hpp"
#include "engine/physics/bullet_bridge.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/rigid_body.hpp"

namespace cb {

using bullet::toBt;
using bullet::toGlm;

namespace {

// Ray casts with no limit still need an end point; nothing in a city is farther than this.
constexpr float kFarAway = 100000.0f;

}  // namespace

// Turns the ray into a segment, lets Bullet walk it with a callback that keeps the nearest
// acceptable collider, then scales the winning fraction back to a distance. The direction may have
// any length, since it is divided by its own length first.
std::optional<RaycastHit> PhysicsSystem::raycast(const glm::vec3& origin,
                                                 const glm::vec3& direction, float maxDistance,
                                                 LayerMask layerMask, bool hitTriggers) {
  if (!world_) return std::nullopt;
  float length = glm::length(direction);
  // The negated comparisons also reject NaN, which fails every comparison. A zero direction has to
  // stop here, before the division below.
  if (!(length > 1e-8f) || !(maxDistance > 0)) return std::nullopt;
  // Infinity times a zero component of dir would be NaN, so an endless ray gets a finite end.
  const float reach = std::isfinite(maxDistance) ? maxDistance : kFarAway;
  const glm::vec3 dir = direction / length;
  const btVector3 from = toBt(origin), to = toBt(origin + dir * reach);

  struct Callback : btCollisionWorld::RayResultCallback {
    LayerMask mask;
    bool triggers;
    Collider* hit = nullptr;
    // Left unset until a hit is accepted; it is read only when hit is not null.
    btVector3 normal;
    static bool isTrigger(const btCollisionObject& o) { return !o.hasContactResponse(); }
    bool usable(const Collider* c, const btCollisionObject& o) const {
      return c && c->system_ && inMask(mask, c->layer()) && (triggers || !isTrigger(o));
    }
    // Replaces Bullet's own group and mask test, so only the caller's mask and the trigger choice
    // decide. The parts of one body can lie on different layers, so a body passes here and
    // addSingleResult checks the part that was met.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      switch (bullet::kindOf(*o)) {
        case bullet::Kind::Body:
          return true;  // its parts are looked at one by one
        case bullet::Kind::Collider:
          return usable(bullet::colliderAt(*o, -1), *o);
        default:
          return false;
      }
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
      // For a compound Bullet hands over the child's index as m_triangleIndex; a plain convex
      // shape comes without local info and gets -1.
      const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      Collider* c = bullet::colliderAt(*r.m_collisionObject, child);
      // Returning the old fraction leaves the ray at its present length, so a rejected collider
      // does not hide one behind it. At equal fractions the first one reported stays.
      if (!usable(c, *r.m_collisionObject) || r.m_hitFraction >= m_closestHitFraction)
        return m_closestHitFraction;
      m_closestHitFraction = r.m_hitFraction;
      m_collisionObject = r.m_collisionObject;
      hit = c;
      // Only the basis is applied: a normal is a direction, and the object's position must not
      // shift it.
      normal = normalInWorldSpace
                   ? r.m_hitNormalLocal
                   : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      return r.m_hitFraction;
    }
  } callback;
  callback.mask = layerMask;
  callback.triggers = hitTriggers;
  world_->dynamics().rayTest(from, to, callback);
  if (!callback.hit) return std::nullopt;

  RaycastHit hit;
  // The fraction runs from 0 to 1 along the segment: with a reach of 20, a hit at 0.25 is 5 units
  // away.
  hit.distance = callback.m_closestHitFraction * reach;
  hit.point = origin + dir * hit.distance;
  hit.normal = glm::normalize(toGlm(callback.normal));
  hit.collider = callback.hit;
  return hit;
}

std::vector<Collider*> PhysicsSystem::overlapBox(const glm::vec3& center,
                                                 const glm::vec3& halfExtents,
                                                 const glm::quat& rotation, LayerMask layerMask) {
  // Negative half extents are mirrored and flat ones get a minimal thickness: (-2, 0, 1) becomes
  // (2, 0.0001, 1).
  btBoxShape box(toBt(glm::max(glm::abs(halfExtents), glm::vec3(1e-4f))));
  return overlap(box, center, rotation, layerMask);
}

std::vector<Collider*> PhysicsSystem::overlapSphere(const glm::vec3& center, float radius,
                                                    LayerMask layerMask) {
  // The same clamp as for boxes: radius -3 counts as 3, and 0 as 0.0001.
  btSphereShape sphere(std::max(std::abs(radius), 1e-4f));
  return overlap(sphere, center, glm::quat(1, 0, 0, 0), layerMask);
}

// Tests a temporary object that is never added to the world. Contacts arrive point by point, so
// one collider may be pushed several times before the list is sorted and reduced. Without a world
// the result is empty.
std::vector<Collider*> PhysicsSystem::overlap(btCollisionShape& shape, const glm::vec3& center,
                                              const glm::quat& rotation, LayerMask layerMask) {
  std::vector<Collider*> found;
  if (!world_) return found;
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  // A quaternion that is not of unit length would not give a pure rotation; glm turns one of
  // length zero into the identity.
  probe.setWorldTransform(toBt(center, glm::normalize(rotation)));

  struct Callback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe = nullptr;
    LayerMask mask = kAllLayers;
    std::vector<Collider*>* found = nullptr;
    // Unlike the ray's filter this one has no trigger test, so triggers are found too.
    bool usable(const Collider* c) const { return c && c->system_ && inMask(mask, c->layer()); }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      switch (bullet::kindOf(*o)) {
        case bullet::Kind::Body:
          return true;
        case bullet::Kind::Collider:
          return usable(bullet::colliderAt(*o, -1));
        default:
          return false;
      }
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                             int index0, const btCollisionObjectWrapper* w1, int,
                             int index1) override {
      // Bullet can report points that are still a small gap apart; a positive distance is such a
      // gap, not an overlap.
      if (cp.getDistance() > 0) return 0;
      // The probe may come as either side of the pair, and the child index has to be taken from
      // the same side as the other object.
      const bool probeIs0 = w0->getCollisionObject() == probe;
      const btCollisionObject& other = *(probeIs0 ? w1 : w0)->getCollisionObject();
      Collider* c = bullet::colliderAt(other, probeIs0 ? index1 : index0);
      if (usable(c)) found->push_back(c);
      return 0;
    }
  } callback;
  callback.probe = &probe;
  callback.mask = layerMask;
  callback.found = &found;
  world_->dynamics().contactTest(&probe, callback);

  // The world's order: the order colliders were added.
  std::sort(found.begin(), found.end(),
            [](const Collider* a, const Collider* b) { return a->order_ < b->order_; });
  // Each collider has its own order number, so duplicates are neighbours after the sort: orders 7,
  // 3, 7 become 3, 7, 7 and then 3, 7.
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

std::optional<ColliderBounds> PhysicsSystem::castBounds(const Collider& c) const {
  if (!world_ || c.system_ != this) return std::nullopt;
  // A part is met through its body's compound, so its box covers the body's other parts as well.
  const btCollisionObject* o = c.placement_ == Collider::Placement::Part && c.owner_
                                   ? static_cast<const btCollisionObject*>(c.owner_->body())
                                   : c.object_.get();
  // Bullet gives an object a broadphase handle when it joins a world, so a null handle means no
  // ray can meet it.
  if (!o || !o->getBroadphaseHandle() || !o->getCollisionShape()) return std::nullopt;
  // The shape at the pose the ray test meets it in, not the broadphase's box, which may lag.
  btVector3 lo, hi;
  o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
  return ColliderBounds{toGlm(lo), toGlm(hi)};
}

}  // namespace cb
