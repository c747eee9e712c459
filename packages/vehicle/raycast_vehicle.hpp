#pragma once
// The game's one wrapper of Bullet's raycast vehicle: a chassis body, wheels laid out from a
// tuning, and per-wheel drive, brake and steering. The chassis is any btRigidBody (the engine's
// RigidBody gives its own). Wheels hang from mounting points in the body's Bullet frame — the
// vehicle object's frame moved to the centre of mass — and cast their rays through whatever world
// step() is given, so a vehicle outlives the world it drove in and joins the next.
//
// Wheel order: axle by axle as the tuning lists them, left wheel then right.

#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "packages/vehicle/vehicle_tuning.hpp"

class btRaycastVehicle;
class btRigidBody;
class btDynamicsWorld;
struct btVehicleRaycaster;

namespace cb {

struct WheelState {
  glm::vec3 center{0.0f};  // in the vehicle object's frame
  float steerAngle = 0;    // radians, + turns towards +x
  float spin = 0;          // radians rolled, + rolling forward
  bool onGround = false;
  float skid = 0;  // 0 gripping .. 1 sliding
};

class RaycastVehicle {
 public:
  // `centerOfMass` is where the chassis body's frame sits in the vehicle object's frame.
  RaycastVehicle(btRigidBody& chassis, const VehicleTuning& tuning, glm::vec3 centerOfMass);
  ~RaycastVehicle();
  RaycastVehicle(const RaycastVehicle&) = delete;
  RaycastVehicle& operator=(const RaycastVehicle&) = delete;

  int wheelCount() const;
  const AxleTuning& axleOf(int wheel) const;
  void setDrive(int wheel, float force);
  // Newtons of braking at this wheel (Bullet takes it as an impulse cap per step).
  void setBrake(int wheel, float force, double dt);
  void setSteering(int wheel, float radians);

  // Suspension, tyres and drive for one step, with wheel rays cast into `world`; the chassis
  // itself and trigger zones are never hit.
  void step(btDynamicsWorld& world, double dt);
  // Forgets the wheels' spin and springs (after a teleport).
  void resetSuspension();

  WheelState wheel(int index) const;
  int wheelsOnGround() const;
  btRaycastVehicle& bullet() { return *vehicle_; }

 private:
  struct Raycaster;
  std::unique_ptr<Raycaster> raycaster_;
  std::unique_ptr<btRaycastVehicle> vehicle_;
  std::vector<AxleTuning> axles_;
  glm::vec3 centerOfMass_;
  bool stepped_ = false;
};

}  // namespace cb
