#include "packages/vehicle/keyboard_drive_source.hpp"

#include <algorithm>

#include "engine/input/input.hpp"

namespace cb {

DriveInput KeyboardDriveSource::read() {
  const Input& in = Input::get();
  DriveInput d;
  float vertical = in.axis("Vertical");
  d.throttle = std::max(0.0f, vertical);
  d.brake = std::max(0.0f, -vertical);
  d.steer = std::clamp(in.axis("Horizontal"), -1.0f, 1.0f);
  // A gamepad's stick gives values between; the keys give only full ones.
  d.steerByKeys = std::abs(d.steer) == 1.0f;
  d.handbrake = !handbrakeKey.empty() && in.key(handbrakeKey);
  return d;
}

}  // namespace cb
