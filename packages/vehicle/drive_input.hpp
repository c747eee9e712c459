#pragma once
// What a driver asks of a vehicle in one moment, and the one interface every source of it stands
// behind: the keyboard and gamepad, the on-screen controls, an autopilot. A vehicle adds up its
// sources each physics step, so an autopilot drives through the very path a player's thumbs do.

#include <string_view>

#include "engine/core/handle.hpp"

namespace cb {

class VehicleController;

struct DriveInput {
  float throttle = 0;  // 0..1, the accelerator
  float brake = 0;     // 0..1, the brake pedal; held at a standstill it reverses
  float steer = 0;     // -1 full left .. 1 full right
  bool handbrake = false;
  // The steering comes from on/off keys or buttons (the keyboard, the on-screen arrows): they
  // keep the full lock up to city speed, where a wheel, a stick or an autopilot steer finely.
  bool steerByKeys = false;

  // Folds another source in: the stronger pedal and steering win (with the steering its kind),
  // either handbrake holds.
  void merge(const DriveInput& other);
};

class DriveSource {
 public:
  DriveSource() = default;
  DriveSource(const DriveSource&) {}  // a copy drives nothing until attached
  DriveSource& operator=(const DriveSource&) { return *this; }
  // Detaches from its vehicle, so a vehicle never reads a source that is gone.
  virtual ~DriveSource();

  // This source's commands now.
  virtual DriveInput read() = 0;
  // Whether this source uses a key for itself right now, so the vehicle's own key handling
  // leaves it alone (the tilt scheme's desktop keys).
  virtual bool claimsKey(std::string_view /*key*/) const { return false; }

  // Drives `vehicle` from now on (null: nothing); detaches from the one before.
  void attachTo(VehicleController* vehicle);
  VehicleController* attachedVehicle() const;

 private:
  Ref<VehicleController> vehicle_;
};

// Commands set by code: an autopilot, a replay, a test.
class ManualDriveSource : public DriveSource {
 public:
  DriveInput input;
  DriveInput read() override { return input; }
};

}  // namespace cb
