/*
 * Prints the bus's speed, height, tilt, wheel-centre heights (labelled len) and throttle every 0.1
 * s for 3 s, after 22 s at full throttle; it asserts nothing.
 */
#include "vehicle_fixture.hpp"
#include <cstdio>
using namespace vehicle_test;
TEST_F(VehicleTest, Explore2) {
  build();
  settle();
  drive(1);
  seconds(22);
  for (int t = 0; t < 30; ++t) {
    seconds(0.1);
    auto* rv = bus->raycastVehicle();
    std::printf("v=%5.2f y=%.3f fwd.y=%.4f right.y=%.4f len %.3f %.3f %.3f %.3f thr %.2f\n", bus->speedKmh(), position().y, bus->object().forward().y, bus->object().right().y,
      rv->wheel(0).center.y, rv->wheel(1).center.y, rv->wheel(2).center.y, rv->wheel(3).center.y, bus->throttle());
  }
}
