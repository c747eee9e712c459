/*
 * Finds the nearest solid surface along a wheel's ray, leaving out one given object. castWheelRay
 * clears the caller's hit and lets the broadphase pass candidates to the callback, which filters
 * them, opens compounds, solves boxes directly and hands other shapes to Bullet's ray test. Each
 * route reports through take(), which keeps the smallest fraction, so the order of candidates does
 * not decide which distance wins.
 */
#include "packages/vehicle/wheel_raycaster.hpp"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <cmath>

namespace cb {

namespace {

// Bullet's default query group: every solid object's mask takes it and no trigger's does.
constexpr int kQueryGroup = 1;

// Where a ray (local origin o, local displacement d over fraction 0..1) enters a box of half
// extents h centred on the origin; false when it misses or starts inside.
bool slab(const btVector3& o, const btVector3& d, const btVector3& h, btScalar& fraction,
          btVector3& localNormal) {
  // Narrows the stretch of the ray lying between each pair of faces; the last pair entered gives
  // the face hit. From y = 3 moving -4 towards a half height of 1, the crossings are 1 and 0.5,
  // swapped to enter at 0.5 through the top.
  btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    // Parallel to this pair of faces: a miss if the origin is outside them, otherwise no limit
    // from this axis.
    if (std::abs(d[i]) < btScalar(1e-12)) {
      if (o[i] < -h[i] || o[i] > h[i]) return false;
      continue;
    }
    btScalar t1 = (-h[i] - o[i]) / d[i], t2 = (h[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > enter) {
      enter = t1;
      axis = i;
    }
    leave = std::min(leave, t2);
    if (enter > leave) return false;
  }
  // No axis means the ray has no length; a negative entry means it starts inside or past the box,
  // and above 1 the box is beyond its end.
  if (axis < 0 || enter < 0 || enter > 1) return false;
  fraction = enter;
  localNormal = btVector3(0, 0, 0);
  localNormal[axis] = d[axis] > 0 ? -1 : 1;
  return true;
}

class WheelRayCallback : public btBroadphaseRayCallback {
 public:
  WheelRayCallback(const btVector3& from, const btVector3& to, const btCollisionObject* skip,
                   WheelRayHit& hit)
      : from_(from), to_(to), skip_(skip), hit_(hit) {
    // `from` and `to` must differ, since normalizing divides by the length. The broadphase reads
    // the inverse direction, signs and length set here to cull bounding boxes.
    btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] =
          dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0 ? 1 : 0;
    }
    m_lambda_max = dir.dot(to - from);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (object == skip_ || !(proxy->m_collisionFilterMask & kQueryGroup) ||
        !object->hasContactResponse())
      return true;
    test(object, object->getCollisionShape(), object->getWorldTransform());
    return true;
  }

 private:
  void take(const btCollisionObject* object, btScalar fraction, const btVector3& normal) {
    // Testing hit_.object lets the first hit in whatever fraction the cleared hit holds; on a tie
    // the earlier one stays.
    if (fraction >= hit_.fraction && hit_.object) return;
    hit_.object = object;
    hit_.fraction = fraction;
    hit_.normal = normal.normalized();
    hit_.point = from_.lerp(to_, fraction);
  }

  // `at` is the shape's world transform, built up through nested compounds. Fractions along the
  // ray are the same in local and world space, so only the box normal has to be turned back.
  void test(btCollisionObject* object, const btCollisionShape* shape, const btTransform& at) {
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      const auto* box = static_cast<const btBoxShape*>(shape);
      btTransform inv = at.inverse();
      btScalar fraction;
      btVector3 n;
      if (slab(inv * from_, inv.getBasis() * (to_ - from_), box->getHalfExtentsWithMargin(),
               fraction, n))
        take(object, fraction, at.getBasis() * n);
      return;
    }
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
      const auto* compound = static_cast<const btCompoundShape*>(shape);
      for (int i = 0; i < compound->getNumChildShapes(); ++i)
        test(object, compound->getChildShape(i), at * compound->getChildTransform(i));
      return;
    }
    btTransform fromT = btTransform::getIdentity(), toT = btTransform::getIdentity();
    fromT.setOrigin(from_);
    toT.setOrigin(to_);
    btCollisionWorld::ClosestRayResultCallback single(from_, to_);
    single.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    btCollisionWorld::rayTestSingle(fromT, toT, object, shape, at, single);
    if (single.hasHit()) take(object, single.m_closestHitFraction, single.m_hitNormalWorld);
  }

  btVector3 from_, to_;
  const btCollisionObject* skip_;
  WheelRayHit& hit_;
};

}  // namespace

bool castWheelRay(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                  const btCollisionObject* skip, WheelRayHit& hit) {
  // A reused hit would otherwise keep its old object and fraction, hiding farther surfaces and
  // reporting a hit on a miss.
  hit = WheelRayHit{};
  WheelRayCallback callback(from, to, skip, hit);
  world.getBroadphase()->rayTest(from, to, callback);
  return hit.object != nullptr;
}

}  // namespace cb
