// Freezing the bus through its rigid body's kinematic flag, as the stops and the boarding do,
// and a bus put somewhere new.

#include "vehicle_fixture.hpp"

namespace vehicle_test {
namespace {

struct FreezeCase {
  const char* name;
  void (*freeze)(cb::VehicleController&, bool);
};

TEST_F(VehicleTest, AFrozenBusStaysPutAndDrivesOnFromRestWhenReleased) {
  const FreezeCase cases[] = {
      {"setFrozen", [](cb::VehicleController& v, bool f) { v.setFrozen(f); }},
      {"the body's kinematic flag",
       [](cb::VehicleController& v, bool f) { v.rigidBody()->setKinematic(f); }}};
  build();
  for (const FreezeCase& c : cases) {
    SCOPED_TRACE(c.name);
    reload();
    speedUpTo(30);
    c.freeze(*bus, true);
    EXPECT_TRUE(bus->isFrozen());
    frame();
    const glm::vec3 held = position();
    const float fuel = bus->fuel;
    const double metres = bus->distanceMeter();
    seconds(2);
    EXPECT_EQ(position(), held) << "still, with the accelerator down";
    EXPECT_EQ(bus->speedKmh(), 0);
    EXPECT_EQ(bus->fuel, fuel);
    EXPECT_EQ(bus->distanceMeter(), metres);

    // Moved while frozen, as a bay puts the bus on its spot.
    bus->object().setPosition(held + glm::vec3(3, 0, 4));
    frame();
    c.freeze(*bus, false);
    EXPECT_FALSE(bus->isFrozen());
    frame();
    EXPECT_LT(bus->speedKmh(), 2) << "from rest";
    seconds(3);
    EXPECT_GT(bus->speedKmh(), 8);
  }
}

TEST_F(VehicleTest, ABusPutSomewhereNewArrivesStandingStill) {
  build();
  speedUpTo(40);
  drive(0);
  bus->rigidBody()->setPosition({50, 1.2f, 80});
  seconds(0.1);
  EXPECT_LT(bus->speedKmh(), 1);
  seconds(2);
  EXPECT_LT(glm::length(glm::vec2(position().x - 50, position().z - 80)), 0.3f);
}

}  // namespace
}  // namespace vehicle_test
