/*
 * Combines the commands of several sources and keeps a source and its vehicle linked from both
 * sides.
 */
#include "packages/vehicle/drive_input.hpp"

#include <algorithm>
#include <cmath>

#include "packages/vehicle/vehicle_controller.hpp"

namespace cb {

void DriveInput::merge(const DriveInput& other) {
  throttle = std::max(throttle, other.throttle);
  brake = std::max(brake, other.brake);
  // On equal strength the steering already held stays: 0.5 merged with -0.5 remains 0.5.
  if (std::abs(other.steer) > std::abs(steer)) {
    steer = other.steer;
    steerByKeys = other.steerByKeys;
  }
  handbrake = handbrake || other.handbrake;
}

DriveSource::~DriveSource() { attachTo(nullptr); }

void DriveSource::attachTo(VehicleController* vehicle) {
  VehicleController* current = vehicle_.get();
  if (current == vehicle) return;
  // Leaves the old vehicle before joining the new one, so that two never read the same source.
  if (current) current->removeDriveSource(this);
  vehicle_ = vehicle;
  if (vehicle) vehicle->addDriveSource(this);
}

VehicleController* DriveSource::attachedVehicle() const { return vehicle_.get(); }

}  // namespace cb
