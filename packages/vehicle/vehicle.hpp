#pragma once
// Everything game code needs from the vehicle package, in one include.
#include "packages/vehicle/chase_camera.hpp"
#include "packages/vehicle/drive_input.hpp"
#include "packages/vehicle/test_track.hpp"
#include "packages/vehicle/vehicle_controller.hpp"
#include "packages/vehicle/vehicle_controls.hpp"
#include "packages/vehicle/vehicle_tuning.hpp"
