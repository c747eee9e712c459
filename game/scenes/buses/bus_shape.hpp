#pragma once
// Internal to the buses: the measurements of each mode's body, doors and cabin.

#include <vector>

#include "packages/vehicle/vehicle_tuning.hpp"

namespace game {

struct DoorShape {
  float z = 0;      // middle of the opening along the body
  float width = 1;  // of the opening
};

struct BusShape {
  float length = 12;
  float width = 2.5f;
  float bottom = 0.35f;    // underside of the body above the road
  float top = 3.1f;        // roof line
  float beltLine = 1.65f;  // bottom of the window band
  float windowTop = 2.7f;
  float floor = 0.75f;   // cabin floor above the road
  float hoodLength = 0;  // a bonnet in front of the windscreen (the school bus)
  float hoodTop = 0;
  float seatPitch = 0.8f;
  float cabinFront = 3.9f;  // the first seat row's z
  float cabinBack = -5.3f;  // the last seat row's z
  std::vector<DoorShape> doors;
  float cameraDistance = 14;
  float cameraHeight = 4.5f;
  cb::VehicleTuning tuning;

  float front() const { return length / 2; }
  float back() const { return -length / 2; }
};

const BusShape& busShape(int mode);

}  // namespace game
