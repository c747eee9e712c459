/*
 * Works out the drive force from scratch in each step: choose the gear, derive the engine speed
 * from the wheels or the slipping clutch, then scale the curve's torque by throttle, gearing and
 * the two limits. Just the engine speed, the gear and the shift timer carry over between steps.
 */
#include "packages/vehicle/powertrain.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cb {

namespace {
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// The governor and the rev limiter take the drive away over this share of their limit.
constexpr float kLimitBand = 0.04f;

// Gives 1 up to the limit and 0 from 4% above it: with a limit of 100, a value of 102 gives 0.5. A
// limit of zero or less means no limit.
float fadeAbove(float value, float limit) {
  if (!(limit > 0)) return 1.0f;
  return std::clamp(1.0f - (value - limit) / (limit * kLimitBand), 0.0f, 1.0f);
}
}  // namespace

// Interpolates linearly between curve points, which must be sorted by rising rpm; outside the
// curve the end values hold.
float Powertrain::torqueAt(const VehicleTuning& t, float rpm) {
  const auto& c = t.torqueCurve;
  if (c.empty()) return 0;
  if (rpm <= c.front().rpm) return c.front().torque;
  for (std::size_t i = 1; i < c.size(); ++i) {
    if (rpm <= c[i].rpm) {
      float span = c[i].rpm - c[i - 1].rpm;
      float k = span > 0 ? (rpm - c[i - 1].rpm) / span : 1.0f;
      return c[i - 1].torque + k * (c[i].torque - c[i - 1].torque);
    }
  }
  return c.back().torque;
}

void Powertrain::reset(const VehicleTuning& t) {
  rpm_ = t.idleRpm;
  gear_ = 1;
  shiftTimer_ = 0;
}

float Powertrain::step(const VehicleTuning& t, float throttle, bool reverse, float speed,
                       double dt) {
  const int gears = static_cast<int>(t.gearRatios.size());
  throttle = std::clamp(throttle, 0.0f, 1.0f);
  // Without gears or a wheel radius there is no ratio to look up and no wheel speed to divide out.
  if (gears == 0 || !(t.wheelRadius > 0)) {
    rpm_ = t.idleRpm;
    return 0;
  }
  if (reverse) {
    gear_ = -1;
  } else if (gear_ < 1) {
    gear_ = 1;
  }
  // The tuning comes in anew with each step and may have fewer gears than the last one.
  gear_ = std::min(gear_, gears);
  if (shiftTimer_ > 0) shiftTimer_ -= static_cast<float>(dt);

  auto ratioOf = [&](int g) {
    return (g < 0 ? t.reverseRatio : t.gearRatios[static_cast<std::size_t>(g - 1)]) * t.finalDrive;
  };
  const float wheelRpm = std::abs(speed) / (kTwoPi * t.wheelRadius) * 60.0f;

  // The automatic gearbox, one gear at a time.
  if (gear_ >= 1 && shiftTimer_ <= 0) {
    // The rpm after an upshift must stay above downshiftRpm, or the gearbox would shift straight
    // back once the timer ran out.
    float coupled = wheelRpm * ratioOf(gear_);
    if (coupled > t.upshiftRpm && gear_ < gears) {
      ++gear_;
      shiftTimer_ = t.shiftTime;
    } else if (coupled < t.downshiftRpm && gear_ > 1) {
      --gear_;
      shiftTimer_ = t.shiftTime;
    }
  }

  const float ratio = ratioOf(gear_);
  const float coupled = wheelRpm * ratio;
  const float slipping = t.idleRpm + throttle * (t.launchRpm - t.idleRpm);
  rpm_ = std::clamp(std::max(coupled, slipping), t.idleRpm, t.maxRpm * (1.0f + kLimitBand));

  if (shiftTimer_ > 0 || throttle <= 0) return 0;
  const float topSpeed = (gear_ < 0 ? t.reverseTopSpeedKmh : t.topSpeedKmh) / 3.6f;
  float force = torqueAt(t, rpm_) * throttle * ratio * t.driveForceScale();
  force *= fadeAbove(std::abs(speed), topSpeed) * fadeAbove(coupled, t.maxRpm);
  return gear_ < 0 ? -force : force;
}

}  // namespace cb
