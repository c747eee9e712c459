#include "game/scenes/buses/bus_shape.hpp"

#include <algorithm>
#include <array>

#include "game/scenes/buses/bus_builder.hpp"

namespace game {

using namespace cb;

namespace {

BusShape cityBus() {
  BusShape s;
  s.doors = {{4.9f, 1.1f}, {-0.3f, 1.2f}};
  s.tuning = VehicleTuning::cityBus();
  return s;
}

// Shorter, with a bonnet, on smaller wheels; a little lighter and slower than the city bus.
BusShape schoolBus() {
  BusShape s;
  s.length = 10.6f;
  s.width = 2.4f;
  s.bottom = 0.45f;
  s.top = 3.0f;
  s.beltLine = 1.6f;
  s.windowTop = 2.55f;
  s.floor = 0.85f;
  s.hoodLength = 1.4f;
  s.hoodTop = 1.55f;
  s.cabinFront = 2.6f;
  s.cabinBack = -4.8f;
  s.seatPitch = 0.75f;
  s.doors = {{3.2f, 0.9f}, {-1.0f, 0.9f}};
  s.cameraDistance = 13;
  s.cameraHeight = 4.2f;
  VehicleTuning& t = s.tuning = VehicleTuning::cityBus();
  t.mass = 10000;
  t.axles = {{3.9f, 1.03f, 1.0f, false, false}, {-2.4f, 1.03f, 0.0f, true, true}};
  t.wheelRadius = 0.48f;
  t.topSpeedKmh = 60;
  t.maxSteerAngle = 38;
  return s;
}

// Fourteen metres on three axles (a tag axle behind the driven one); heavier, with more torque
// and a fifth gear, so it runs a little faster on the open road.
BusShape coach() {
  BusShape s;
  s.length = 14;
  s.width = 2.55f;
  s.bottom = 0.4f;
  s.top = 3.6f;
  s.beltLine = 1.75f;
  s.windowTop = 3.05f;
  s.floor = 1.2f;
  s.cabinFront = 5.0f;
  s.cabinBack = -6.3f;
  s.seatPitch = 0.85f;
  s.doors = {{5.9f, 1.0f}, {-0.6f, 1.0f}};
  s.cameraDistance = 16.5f;
  s.cameraHeight = 5.2f;
  VehicleTuning& t = s.tuning = VehicleTuning::cityBus();
  t.mass = 15000;
  t.centerOfMass = {0, 1.0f, 0};
  t.dragArea = 4.2f;
  t.axles = {{4.3f, 1.08f, 1.0f, false, false},
             {-2.6f, 1.08f, 0.0f, true, true},
             {-4.0f, 1.08f, -0.3f, false, false}};
  t.wheelRadius = 0.52f;
  t.wheelMountHeight = 0.85f;
  t.torqueCurve = {{600, 900}, {1000, 1500}, {1400, 1600}, {1800, 1450}, {2200, 1100}, {2400, 900}};
  t.gearRatios = {3.2f, 2.0f, 1.4f, 1.0f, 0.78f};
  t.topSpeedKmh = 85;
  t.maxSteerAngle = 34;
  t.highSpeedSteerAngle = 6;
  return s;
}

}  // namespace

const BusShape& busShape(int mode) {
  static const std::array<BusShape, kBusModeCount> shapes{cityBus(), schoolBus(), coach()};
  return shapes[static_cast<std::size_t>(std::clamp(mode, 0, kBusModeCount - 1))];
}

VehicleTuning busTuning(int mode) { return busShape(mode).tuning; }

}  // namespace game
