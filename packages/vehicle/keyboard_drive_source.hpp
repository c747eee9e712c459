#pragma once
// The desktop driver: the "Vertical" axis (Up/W, Down/S, the gamepad's stick) for the pedals,
// "Horizontal" (Left/A, Right/D, the stick) for steering, and a key for the handbrake.

#include <string>

#include "packages/vehicle/drive_input.hpp"

namespace cb {

class KeyboardDriveSource : public DriveSource {
 public:
  std::string handbrakeKey = "Space";

  DriveInput read() override;
};

}  // namespace cb
