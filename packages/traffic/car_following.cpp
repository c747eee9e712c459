#include "packages/traffic/car_following.hpp"

#include <algorithm>
#include <cmath>

namespace cb {

float leaderPressure(const FollowingModel& m, float speed, const Leader& leader) {
  const float gap = leader.gap;
  // Touching or past it: as hard as the brakes allow.
  if (gap <= 0.01f) return 1e6f;
  const float closing = speed - leader.speed;
  const float ab = std::sqrt(std::max(m.maxAcceleration * m.comfortableBraking, 1e-4f));
  const float wanted =
      leader.minGap + std::max(0.0f, speed * m.timeHeadway + speed * closing / (2 * ab));
  const float r = wanted / gap;
  return r * r;
}

float followingAcceleration(const FollowingModel& m, float speed, float desiredSpeed,
                            float pressure) {
  float free;
  if (desiredSpeed <= 0.01f) {
    free = -m.comfortableBraking;
  } else {
    const float r = speed / desiredSpeed;
    // Above the wanted speed (a bend or a lower limit ahead) it brakes no harder than planned.
    free = std::max(m.maxAcceleration * (1 - r * r * r * r), -m.comfortableBraking);
  }
  const float a = free - m.maxAcceleration * pressure;
  return std::clamp(a, -m.maxBraking, m.maxAcceleration);
}

}  // namespace cb
