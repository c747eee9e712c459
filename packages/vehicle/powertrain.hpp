#pragma once
// The engine and its automatic gearbox: from the throttle and the road speed to the force the
// driven wheels push with, the engine speed and the gear. Plain logic, no physics, so the sound,
// the dashboard and the tests see the same numbers the wheels get.
//
// Below the launch speed a slipping clutch lets the engine rev up to launchRpm with the throttle
// while the bus pulls away; above it the engine turns with the wheels. The gearbox shifts up at
// upshiftRpm and down at downshiftRpm, with no drive for shiftTime while it changes; the force
// fades to nothing just above the top speed (the governor) and at the rev limit.

#include "packages/vehicle/vehicle_tuning.hpp"

namespace cb {

class Powertrain {
 public:
  // Torque at full throttle for an engine speed, from the tuning's curve.
  static float torqueAt(const VehicleTuning& t, float rpm);

  // One physics step. `throttle` 0..1; `reverse` selects the reverse gear; `speed` is the
  // road speed along the vehicle's forward axis in m/s (negative backwards). Returns the
  // force in newtons along forward (negative when reversing) that all driven wheels together
  // push with.
  float step(const VehicleTuning& t, float throttle, bool reverse, float speed, double dt);

  // Back to idle in first gear (an engine that stopped, a vehicle put somewhere new).
  void reset(const VehicleTuning& t);

  float rpm() const { return rpm_; }
  // -1 reverse, 1.. the forward gears.
  int gear() const { return gear_; }
  bool shifting() const { return shiftTimer_ > 0; }

 private:
  float rpm_ = 0;
  int gear_ = 1;
  float shiftTimer_ = 0;
};

}  // namespace cb
