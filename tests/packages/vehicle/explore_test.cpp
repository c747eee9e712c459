/*
 * Settles the bus, dumps what Bullet reports about its wheels and the ground under one of them,
 * then logs a drive: 25 s of full throttle, 3 s of braking, 12 s of turning under power and 7 s of
 * braking. Nothing is asserted; the output is meant to be read. Each phase starts from the motion
 * the one before it left, so reordering or shortening a phase changes all the figures after it.
 */
#include "vehicle_fixture.hpp"
#include <cstdio>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>
using namespace vehicle_test;
TEST_F(VehicleTest, Explore) {
  build();
  settle();
  std::printf("settled at y=%.3f up=%.3f wheels on ground %d\n", position().y, bus->object().up().y, bus->raycastVehicle()->wheelsOnGround());
  { auto& bv = const_cast<cb::RaycastVehicle*>(bus->raycastVehicle())->bullet();
    for (int i = 0; i < 4; ++i) { auto& w = bv.getWheelInfo(i); std::printf("wheel %d len %.3f contact %d force %.0f hard y %.3f\n", i, w.m_raycastInfo.m_suspensionLength, w.m_raycastInfo.m_isInContact, w.m_wheelsSuspensionForce, w.m_raycastInfo.m_hardPointWS.y()); std::printf("   contact y %.3f ground %p chassis %p\n", w.m_raycastInfo.m_contactPointWS.y(), w.m_raycastInfo.m_groundObject, (void*)bus->rigidBody()->body()); }
    { auto* world = physics.world(); btVector3 from = bv.getWheelInfo(0).m_raycastInfo.m_hardPointWS, to = from - btVector3(0, 2, 0);
      // The ray repeats wheel 0's downward probe over 2 m and keeps all its hits, not just the
      // nearest. A hit fraction of 0.25 therefore lies 0.5 m below the hard point. Hits come in
      // the order Bullet finds them, not by distance.
      btCollisionWorld::AllHitsRayResultCallback all(from, to); all.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest; world->rayTest(from, to, all);
      for (int i = 0; i < all.m_collisionObjects.size(); ++i) { auto* o = all.m_collisionObjects[i]; btVector3 mn, mx; o->getCollisionShape()->getAabb(o->getWorldTransform(), mn, mx);
        std::printf("hit %p type %d shape %d frac %.3f y %.3f aabb y %.2f..%.2f group %d\n", (void*)o, o->getInternalType(), o->getCollisionShape()->getShapeType(), all.m_hitFractions[i], all.m_hitPointWorld[i].y(), mn.y(), mx.y(), o->getBroadphaseHandle()->m_collisionFilterGroup); } }
    std::printf("invmass %g com y %.3f\n", bus->rigidBody()->body()->getInvMass(), bus->rigidBody()->body()->getCenterOfMassPosition().y()); }
  drive(1);
  for (int t = 1; t <= 25; ++t) { seconds(1); std::printf("t=%2d v=%5.1f gear=%d rpm=%4.0f z=%6.1f y=%.2f fuel=%.3f\n", t, bus->speedKmh(), bus->gear(), bus->engineRpm(), position().z, position().y, bus->fuel); }
  drive(0, 1);
  for (int t = 1; t <= 6; ++t) { seconds(0.5); std::printf("brake t=%.1f v=%5.1f z=%6.1f\n", t*0.5, bus->speedKmh(), position().z); }
  drive(1, 0, 1);
  // Starts at 1, the largest y a unit up vector can have. It is sampled once a second, so a brief
  // lean between samples goes unseen.
  float minUp = 1;
  for (int t = 1; t <= 12; ++t) { seconds(1); minUp = std::min(minUp, bus->object().up().y); glm::vec3 f = bus->object().forward(); std::printf("turn t=%d v=%5.1f f=(%.2f,%.2f) up=%.3f pos=(%.1f,%.1f)\n", t, bus->speedKmh(), f.x, f.z, bus->object().up().y, position().x, position().z); }
  std::printf("min up %.3f\n", minUp);
  // Steering falls back to its default 0 here, so the bus brakes with the wheel straight. The
  // brake stays down through both printouts, which show whether holding it turns into reversing.
  drive(0, 1);
  seconds(4);
  std::printf("after brake v=%.2f reversing=%d\n", bus->speedKmh(), bus->reversing());
  seconds(3);
  std::printf("after more brake v=%.2f reversing=%d fwd=%.2f\n", bus->speedKmh(), bus->reversing(), bus->forwardSpeed());
}
