/*
 * Supplies the preset numbers for two vehicles, works out how far the wheels may turn at a given
 * speed, and lists the tuning fields by name for a Fields object. Each preset begins as a default
 * VehicleTuning and overwrites some of it, so changing a default in the header also changes the
 * presets that leave that field alone.
 */
#include "packages/vehicle/vehicle_tuning.hpp"

#include <algorithm>
#include <cmath>

namespace cb {

void AxleTuning::describe(Fields& f) {
  f.field("z", z);
  f.field("halfTrack", halfTrack);
  f.field("steering", steering);
  f.field("driven", driven);
  f.field("handbrake", handbrake);
}

void TorquePoint::describe(Fields& f) {
  f.field("rpm", rpm);
  f.field("torque", torque);
}

// Sets only the axles, torque curve, gears and fuel burn; the rest of the bus is the struct's
// defaults. Axle values are positional (z, halfTrack, steering, driven, handbrake), so reordering
// AxleTuning changes their meaning.
VehicleTuning VehicleTuning::cityBus() {
  VehicleTuning t;
  // A 5.9 m wheelbase with the front axle 2.7 m behind the nose of a 12 m body.
  t.axles = {{3.3f, 1.08f, 1.0f, false, false}, {-2.6f, 1.08f, 0.0f, true, true}};
  // A city diesel: full torque low down, falling off towards the governed top.
  t.torqueCurve = {{600, 700}, {1000, 1050}, {1400, 1100}, {1800, 1000}, {2200, 800}, {2400, 650}};
  // Changing up at upshiftRpm 2050 from 3.0 to 1.8 brings the engine to 2050 × 1.8 / 3.0 = 1230,
  // still above downshiftRpm 1000. Keep that margin when altering ratios or shift points, or a
  // change up lands in the range for changing down.
  t.gearRatios = {3.0f, 1.8f, 1.3f, 1.0f};
  // Game units of a 100-unit tank: a careful drive over the longest trip of the city burns about
  // six tenths of it, so a driver who takes detours on a long level meets the fuel panel, while a
  // short one never runs dry.
  t.fuelBurnPerKm = 75.0f;
  return t;
}

// Rolling resistance, driveline efficiency, the two key-steering speeds and the idle burn share
// stay at the bus's defaults.
VehicleTuning VehicleTuning::car() {
  VehicleTuning t;
  t.mass = 1300;
  t.centerOfMass = {0, 0.42f, 0.1f};
  t.dragArea = 0.7f;
  t.coastDeceleration = 0.8f;
  t.axles = {{1.3f, 0.78f, 1.0f, true, false}, {-1.3f, 0.78f, 0.0f, false, true}};
  t.wheelRadius = 0.33f;
  t.wheelWidth = 0.22f;
  t.suspensionRestLength = 0.25f;
  t.suspensionTravel = 0.15f;
  // Unloaded, a wheel's bottom hangs at 0.5 - 0.25 - 0.33 = -0.08, just below the origin. Four
  // springs of stiffness 30 carry the weight at about 9.81 / (4 × 30) = 0.08 m of compression,
  // which puts the origin at ground level at rest. Change these values together.
  t.wheelMountHeight = 0.5f;
  t.suspensionStiffness = 30;
  t.dampingCompression = 2.2f;
  t.dampingRelaxation = 3.2f;
  t.maxSuspensionForce = 30000;
  t.tyreGrip = 1.3f;
  t.rollInfluence = 0.1f;
  t.torqueCurve = {{800, 110}, {2000, 150}, {4000, 165}, {5500, 150}, {6500, 125}};
  t.idleRpm = 800;
  t.maxRpm = 6500;
  t.launchRpm = 2200;
  t.gearRatios = {3.4f, 2.0f, 1.4f, 1.05f, 0.8f};
  t.reverseRatio = 3.3f;
  t.finalDrive = 3.9f;
  t.upshiftRpm = 5600;
  t.downshiftRpm = 2300;
  t.shiftTime = 0.2f;
  t.throttleResponse = 5.0f;
  t.topSpeedKmh = 120;
  t.reverseTopSpeedKmh = 20;
  t.brakeDeceleration = 8.0f;
  t.handbrakeDeceleration = 6.0f;
  t.maxSteerAngle = 34;
  t.highSpeedSteerAngle = 6;
  t.steerFadeSpeedKmh = 100;
  t.steerSpeed = 3.0f;
  t.steerReturnSpeed = 4.0f;
  t.fuelBurnPerKm = 1.5f;
  return t;
}

// Fades the lock linearly with speed, then for keys lifts it back towards maxSteerAngle. With the
// default tuning at 35 km/h the fade gives 36 - 28 × 35/60 = 19.7 degrees; keys are 10 km/h into a
// 20 km/h blend, so half the gap is restored, giving 27.8.
float VehicleTuning::steerLockAt(float speedKmh, bool byKeys) const {
  const float v = std::abs(speedKmh);
  // A fade speed of 0 or less turns the fade off and avoids the division.
  const float fade = steerFadeSpeedKmh > 0 ? std::clamp(v / steerFadeSpeedKmh, 0.0f, 1.0f) : 0.0f;
  const float faded = maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * fade;
  if (!byKeys) return faded;
  const float over = v - keySteerFullLockKmh;
  // With no blend range, the key bonus ends abruptly just above keySteerFullLockKmh.
  const float held = over <= 0              ? 1.0f
                     : keySteerBlendKmh > 0 ? std::clamp(1.0f - over / keySteerBlendKmh, 0.0f, 1.0f)
                                            : 0.0f;
  // The max keeps the bonus from going negative when a tuning has highSpeedSteerAngle above
  // maxSteerAngle.
  return faded + (std::max(faded, maxSteerAngle) - faded) * held;
}

// Every data member is listed here; a new one needs its own line for `f` to see it.
void VehicleTuning::describe(Fields& f) {
  f.field("mass", mass);
  f.field("centerOfMass", centerOfMass);
  f.field("dragArea", dragArea);
  f.field("rollingResistance", rollingResistance);
  f.field("coastDeceleration", coastDeceleration);
  f.field("axles", axles);
  f.field("wheelRadius", wheelRadius);
  f.field("wheelWidth", wheelWidth);
  f.field("suspensionRestLength", suspensionRestLength);
  f.field("suspensionTravel", suspensionTravel);
  f.field("wheelMountHeight", wheelMountHeight);
  f.field("suspensionStiffness", suspensionStiffness);
  f.field("dampingCompression", dampingCompression);
  f.field("dampingRelaxation", dampingRelaxation);
  f.field("maxSuspensionForce", maxSuspensionForce);
  f.field("tyreGrip", tyreGrip);
  f.field("rollInfluence", rollInfluence);
  f.field("torqueCurve", torqueCurve);
  f.field("idleRpm", idleRpm);
  f.field("maxRpm", maxRpm);
  f.field("launchRpm", launchRpm);
  f.field("gearRatios", gearRatios);
  f.field("reverseRatio", reverseRatio);
  f.field("finalDrive", finalDrive);
  f.field("drivelineEfficiency", drivelineEfficiency);
  f.field("upshiftRpm", upshiftRpm);
  f.field("downshiftRpm", downshiftRpm);
  f.field("shiftTime", shiftTime);
  f.field("throttleResponse", throttleResponse);
  f.field("topSpeedKmh", topSpeedKmh);
  f.field("reverseTopSpeedKmh", reverseTopSpeedKmh);
  f.field("brakeDeceleration", brakeDeceleration);
  f.field("handbrakeDeceleration", handbrakeDeceleration);
  f.field("maxSteerAngle", maxSteerAngle);
  f.field("highSpeedSteerAngle", highSpeedSteerAngle);
  f.field("steerFadeSpeedKmh", steerFadeSpeedKmh);
  f.field("steerSpeed", steerSpeed);
  f.field("steerReturnSpeed", steerReturnSpeed);
  f.field("keySteerFullLockKmh", keySteerFullLockKmh);
  f.field("keySteerBlendKmh", keySteerBlendKmh);
  f.field("fuelBurnPerKm", fuelBurnPerKm);
  f.field("idleBurnShare", idleBurnShare);
}

}  // namespace cb
