#pragma once
// Internal to the vehicle package: the wheels' rays. Bullet's own ray test against a box is
// approximate, and on a large slab (a road, the ground of a city) it is off by decimetres or
// misses outright, which leaves wheels hovering or dropping through. This one walks Bullet's
// broadphase itself and meets boxes exactly (slab test in the box's frame), handing every other
// shape to Bullet's per-object test. It skips the vehicle's own chassis and whatever is not solid
// for Bullet's default query group (trigger zones).

#include <btBulletDynamicsCommon.h>

namespace cb {

struct WheelRayHit {
  const btCollisionObject* object = nullptr;
  btScalar fraction = 1;  // along the ray, 0 at its start
  btVector3 point{0, 0, 0};
  btVector3 normal{0, 1, 0};
};

// The nearest solid thing from `from` to `to`, if any.
bool castWheelRay(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                  const btCollisionObject* skip, WheelRayHit& hit);

}  // namespace cb
