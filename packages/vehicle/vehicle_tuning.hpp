#pragma once
// Everything that makes one vehicle drive the way it does, in one plain struct: the chassis, the
// axles and their wheels, the suspension, the tyres, the engine's torque curve, the automatic
// gearbox, the brakes, the steering and the fuel burn. Presets for the 12 m city bus and a small
// car; the game's other buses start from the bus and change what differs.
//
// Frames: the vehicle object's own axes, +z forward, +x right, +y up, origin on the ground under
// the middle of the body when the vehicle stands at rest.

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/fields.hpp"

namespace cb {

struct AxleTuning {
  float z = 0;             // along the body, metres (+ is forward)
  float halfTrack = 1.0f;  // from the middle to each wheel's centre, metres
  // Share of the steering angle this axle turns by: 1 a front axle, 0 a fixed one, below 0 a
  // rear axle that steers against the front.
  float steering = 0;
  bool driven = false;
  bool handbrake = false;

  void describe(Fields& f);
};

// One point of the engine's torque curve; the curve is straight between points and flat beyond
// the ends.
struct TorquePoint {
  float rpm = 0;
  float torque = 0;  // newton metres at full throttle

  void describe(Fields& f);
};

struct VehicleTuning {
  // ---- chassis
  float mass = 12000;                  // kg
  glm::vec3 centerOfMass{0, 0.9f, 0};  // low, so the body leans but does not tip
  float dragArea = 4.5f;               // drag coefficient × frontal area, m²
  float rollingResistance = 0.012f;    // share of the weight
  float coastDeceleration = 0.6f;      // m/s² of engine braking with no pedal pressed

  // ---- wheels and suspension
  std::vector<AxleTuning> axles;
  float wheelRadius = 0.5f;
  float wheelWidth = 0.32f;
  float suspensionRestLength = 0.4f;  // metres from the mounting point, unloaded
  float suspensionTravel = 0.3f;      // most the spring may compress from rest, metres
  float wheelMountHeight = 0.8f;      // mounting points above the object's origin
  // Spring and dampers per kilogram of the whole vehicle, as Bullet takes them: each wheel
  // pushes with stiffness × compression × mass.
  float suspensionStiffness = 25;
  float dampingCompression = 2.0f;
  float dampingRelaxation = 3.0f;
  float maxSuspensionForce = 250000;  // newtons per wheel
  float tyreGrip = 1.2f;              // friction coefficient of the tyres
  // 0 pushes sideways at the contact patch, 1 at the centre of mass; low values keep the body
  // from rolling over in a turn.
  float rollInfluence = 0.08f;

  // ---- engine and gearbox
  std::vector<TorquePoint> torqueCurve;
  float idleRpm = 600;
  float maxRpm = 2400;
  float launchRpm = 1200;         // what the engine revs to when pulling away
  std::vector<float> gearRatios;  // forward gears, lowest first
  float reverseRatio = 3.2f;
  float finalDrive = 6.5f;
  float drivelineEfficiency = 0.9f;
  float upshiftRpm = 2050;
  float downshiftRpm = 1000;
  float shiftTime = 0.35f;        // seconds without drive while a gear changes
  float throttleResponse = 3.0f;  // pedal travel per second of the engine's response
  float topSpeedKmh = 66;
  float reverseTopSpeedKmh = 14;

  // ---- brakes and steering
  float brakeDeceleration = 6.5f;      // m/s² with the pedal down
  float handbrakeDeceleration = 5.0f;  // m/s², on the handbrake axles only
  float maxSteerAngle = 36;            // degrees at walking pace
  float highSpeedSteerAngle = 8;       // degrees at and above steerFadeSpeedKmh
  float steerFadeSpeedKmh = 60;
  float steerSpeed = 2.2f;        // full lock per second towards the wheel's input
  float steerReturnSpeed = 3.0f;  // per second back to straight when let go
  // Steering by keys or buttons (only full lock or none): the full lock holds up to this speed and
  // meets the fade above over the blend, so a crossing's corner can be taken at city speed. A
  // wheel, a stick and an autopilot follow the fade alone.
  float keySteerFullLockKmh = 25;
  float keySteerBlendKmh = 20;

  // ---- fuel
  float fuelBurnPerKm = 4.0f;   // fuel units per kilometre at full throttle
  float idleBurnShare = 0.25f;  // share of that burnt with no throttle

  float driveForceScale() const { return drivelineEfficiency / wheelRadius; }
  int wheelCount() const { return static_cast<int>(axles.size()) * 2; }
  // The full lock, in degrees, at `speedKmh` (either way), for steering by keys or otherwise.
  float steerLockAt(float speedKmh, bool byKeys) const;

  static VehicleTuning cityBus();
  static VehicleTuning car();

  void describe(Fields& f);
};

}  // namespace cb
