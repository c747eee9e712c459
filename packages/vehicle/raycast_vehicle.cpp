#include "packages/vehicle/raycast_vehicle.hpp"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "packages/vehicle/wheel_raycaster.hpp"

namespace cb {

namespace {

btVector3 toBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }

}  // namespace

// Casts into the world of the current step, past the chassis the ray starts inside of.
struct RaycastVehicle::Raycaster : btVehicleRaycaster {
  btDynamicsWorld* world = nullptr;
  const btCollisionObject* chassis = nullptr;

  void* castRay(const btVector3& from, const btVector3& to,
                btVehicleRaycasterResult& result) override {
    WheelRayHit hit;
    if (!world || !castWheelRay(*world, from, to, chassis, hit)) return nullptr;
    result.m_hitPointInWorld = hit.point;
    result.m_hitNormalInWorld = hit.normal;
    result.m_distFraction = hit.fraction;
    // The ground must be a body for the tyre forces; the world's static solids are bodies of no
    // mass, anything else is taken as fixed ground.
    const btRigidBody* body = btRigidBody::upcast(hit.object);
    return body ? const_cast<btRigidBody*>(body) : &btTypedConstraint::getFixedBody();
  }
};

RaycastVehicle::RaycastVehicle(btRigidBody& chassis, const VehicleTuning& t, glm::vec3 centerOfMass)
    : raycaster_(std::make_unique<Raycaster>()), axles_(t.axles), centerOfMass_(centerOfMass) {
  raycaster_->chassis = &chassis;
  btRaycastVehicle::btVehicleTuning bt;
  bt.m_suspensionStiffness = t.suspensionStiffness;
  bt.m_suspensionCompression = t.dampingCompression;
  bt.m_suspensionDamping = t.dampingRelaxation;
  bt.m_maxSuspensionTravelCm = t.suspensionTravel * 100.0f;
  bt.m_frictionSlip = t.tyreGrip;
  bt.m_maxSuspensionForce = t.maxSuspensionForce;
  vehicle_ = std::make_unique<btRaycastVehicle>(bt, &chassis, raycaster_.get());
  // Our frame: x right, y up, z forward.
  vehicle_->setCoordinateSystem(0, 1, 2);
  const btVector3 down(0, -1, 0);
  // With this axle Bullet's forward (up × axle) is +z and positive steering turns towards +x.
  const btVector3 axle(-1, 0, 0);
  for (const AxleTuning& a : axles_) {
    for (float side : {-1.0f, 1.0f}) {
      glm::vec3 mount{side * a.halfTrack, t.wheelMountHeight, a.z};
      btWheelInfo& w =
          vehicle_->addWheel(toBt(mount - centerOfMass), down, axle, t.suspensionRestLength,
                             t.wheelRadius, bt, a.steering > 0);
      w.m_rollInfluence = t.rollInfluence;
      // Bullet leaves these to the first step; the wheel is read before that.
      w.m_raycastInfo.m_suspensionLength = t.suspensionRestLength;
      w.m_raycastInfo.m_isInContact = false;
      w.m_raycastInfo.m_groundObject = nullptr;
      w.m_skidInfo = 1;
      w.m_wheelsSuspensionForce = 0;
      w.m_suspensionRelativeVelocity = 0;
      w.m_clippedInvContactDotSuspension = 1;
    }
  }
}

RaycastVehicle::~RaycastVehicle() = default;

int RaycastVehicle::wheelCount() const { return vehicle_->getNumWheels(); }

const AxleTuning& RaycastVehicle::axleOf(int wheel) const {
  return axles_[static_cast<std::size_t>(wheel / 2)];
}

void RaycastVehicle::setDrive(int wheel, float force) { vehicle_->applyEngineForce(force, wheel); }

void RaycastVehicle::setBrake(int wheel, float force, double dt) {
  vehicle_->setBrake(std::max(0.0f, force) * static_cast<float>(dt), wheel);
}

void RaycastVehicle::setSteering(int wheel, float radians) {
  vehicle_->setSteeringValue(radians, wheel);
}

void RaycastVehicle::step(btDynamicsWorld& world, double dt) {
  raycaster_->world = &world;
  vehicle_->updateVehicle(static_cast<btScalar>(dt));
  raycaster_->world = nullptr;
  stepped_ = true;
}

void RaycastVehicle::resetSuspension() {
  vehicle_->resetSuspension();
  for (int i = 0; i < wheelCount(); ++i) {
    btWheelInfo& w = vehicle_->getWheelInfo(i);
    w.m_rotation = 0;
    w.m_deltaRotation = 0;
  }
}

WheelState RaycastVehicle::wheel(int index) const {
  const btWheelInfo& w = vehicle_->getWheelInfo(index);
  WheelState s;
  const float length = w.m_raycastInfo.m_suspensionLength;
  const btVector3 c = w.m_chassisConnectionPointCS + w.m_wheelDirectionCS * length;
  s.center = glm::vec3(c.x(), c.y(), c.z()) + centerOfMass_;
  s.steerAngle = w.m_steering;
  s.spin = w.m_rotation;
  s.onGround = stepped_ && w.m_raycastInfo.m_isInContact;
  s.skid = stepped_ ? std::clamp(1.0f - w.m_skidInfo, 0.0f, 1.0f) : 0.0f;
  return s;
}

int RaycastVehicle::wheelsOnGround() const {
  int n = 0;
  for (int i = 0; i < wheelCount(); ++i)
    if (wheel(i).onGround) ++n;
  return n;
}

}  // namespace cb
