// The bus on flat ground: pulling away, its top speed, stopping, steering, turning without
// tipping, reverse, the engine toggle, and who the keyboard drives.

#include <cmath>

#include "vehicle_fixture.hpp"

namespace vehicle_test {
namespace {

// The bus starts out facing +z, so distance covered shows in z and any drift to the side in x.
// Speed is compared once a second and has to rise every time.
TEST_F(VehicleTest, PullsAwayUnderThrottleAndChangesUp) {
  build();
  settle();
  const glm::vec3 start = position();
  drive(1);
  float last = 0;
  for (int s = 1; s <= 8; ++s) {
    seconds(1);
    EXPECT_GT(bus->speedKmh(), last) << "after " << s << " s";
    last = bus->speedKmh();
  }
  EXPECT_GT(bus->speedKmh(), 35);
  EXPECT_GT(bus->forwardSpeed(), 0);
  EXPECT_GT(position().z - start.z, 40);
  EXPECT_NEAR(position().x, start.x, 0.5);
  EXPECT_GE(bus->gear(), 3);
  EXPECT_GT(bus->distanceMeter(), 40);
}

TEST_F(VehicleTest, TopSpeedIsACitySpeed) {
  build();
  drive(1);
  // Forty seconds at full throttle give the speed time to level off before it is checked against
  // the band of 60 to 70 km/h.
  seconds(40);
  EXPECT_GT(bus->speedKmh(), 60);
  EXPECT_LT(bus->speedKmh(), 70);
  EXPECT_LE(bus->engineRpm(), bus->tuning.maxRpm);
}

struct StopCase {
  const char* name;
  float brake;
  bool handbrake;
  double within;  // seconds from 40 km/h
};

TEST_F(VehicleTest, StopsAndStaysStopped) {
  const StopCase cases[] = {
      {"brake pedal", 1, false, 3}, {"handbrake", 0, true, 5}, {"nothing pressed", 0, false, 20}};
  build();
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    speedUpTo(40);
    drive(0, c.brake, 0, c.handbrake);
    double t = 0;
    // The 30 s limit is above every allowed time, so a bus that keeps rolling fails the check
    // below instead of looping for ever.
    while (bus->speedKmh() > 0.5 && t < 30) {
      frame();
      t += kFrame;
    }
    EXPECT_LT(t, c.within);
    // Let go at the stop (a held brake pedal would engage reverse).
    drive(0);
    const glm::vec3 stopped = position();
    // With no pedal pressed the bus must hold its place: less than 5 cm of creep in two seconds.
    seconds(2);
    EXPECT_LT(glm::length(position() - stopped), 0.05f);
    EXPECT_FALSE(bus->reversing());
  }
}

struct TurnCase {
  const char* name;
  float steer;
  float side;  // +1: ends up to the right (+x)
};

TEST_F(VehicleTest, SteeringTurnsItThatWay) {
  const TurnCase cases[] = {{"right", 1, 1}, {"left", -1, -1}};
  build();
  for (const TurnCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each turn needs a fresh start, otherwise the left turn would begin with the heading and
    // position the right turn ended with.
    reload();
    settle();
    drive(0.6f, 0, c.steer);
    seconds(5);
    // Multiplying by side lets one check serve both directions. A forward x of 0.5 is the sine of
    // 30 degrees, so the heading has to swing further than that.
    EXPECT_GT(c.side * bus->object().forward().x, 0.5f);
    EXPECT_GT(c.side * position().x, 3);
  }
}

TEST_F(VehicleTest, TurnsHardAtSpeedWithoutTipping) {
  build();
  speedUpTo(45);
  const glm::vec3 heading = bus->object().forward();
  drive(1, 0, 1);
  // Both values keep the worst frame of the whole turn, so a brief lean or a wheel lifting for a
  // moment is caught even if the bus recovers. The y of the up vector is the cosine of the lean:
  // 0.97 allows about 14 degrees.
  float lowestUp = 1;
  int fewestWheels = 4;
  for (int i = 0; i < 360; ++i) {
    frame();
    lowestUp = std::min(lowestUp, bus->object().up().y);
    fewestWheels = std::min(fewestWheels, bus->raycastVehicle()->wheelsOnGround());
  }
  EXPECT_GT(lowestUp, 0.97f);
  EXPECT_EQ(fewestWheels, 4);
  EXPECT_LT(glm::dot(bus->object().forward(), heading), 0.0f) << "turned more than a right angle";
}

TEST_F(VehicleTest, SteersLessAtSpeed) {
  build();
  settle();
  auto frontAngle = [&] { return glm::degrees(bus->raycastVehicle()->wheel(0).steerAngle); };
  drive(0, 0, 1);
  seconds(1);
  // At a standstill the front wheels reach the full lock; at 60 km/h the same input must give less
  // than half of it.
  EXPECT_NEAR(frontAngle(), bus->tuning.maxSteerAngle, 0.5f);
  EXPECT_FLOAT_EQ(bus->raycastVehicle()->wheel(2).steerAngle, 0.0f)
      << "the rear axle does not steer";
  // The steering is released first so that the bus gathers speed in a straight line.
  drive(0);
  seconds(1);
  speedUpTo(60);
  drive(1, 0, 1);
  seconds(0.5);
  EXPECT_LT(frontAngle(), 0.5f * bus->tuning.maxSteerAngle);
}

// Wheels 0 and 1 are the steered front pair, 2 and 3 the rear pair. Each wheel object's rotation
// is taken apart into steering and roll, and both are compared with the state of the physics
// wheel.
TEST_F(VehicleTest, WheelObjectsSitOnTheirWheelsSteerAndRoll) {
  build();
  settle();
  drive(0.5f, 0, 1);
  seconds(2);
  const glm::quat body = bus->object().rotation();
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    cb::SceneObject& w = *bus->wheels[static_cast<std::size_t>(i)].get();
    const cb::WheelState s = bus->raycastVehicle()->wheel(i);
    EXPECT_NEAR(w.position().y, bus->tuning.wheelRadius, 0.05f) << "on the ground";
    // Removing the body's rotation leaves just the wheel's own steering and roll.
    const glm::quat local = glm::inverse(body) * w.rotation();
    // The axle turns with the steering; the roll turns the wheel about its axle.
    const glm::vec3 axle = local * glm::vec3(1, 0, 0);
    // Turning the x axis by an angle a about y gives (cos a, 0, -sin a), which is why z is negated
    // to get the angle back. Roll does not disturb this, as it goes about the axle itself.
    EXPECT_NEAR(std::atan2(-axle.z, axle.x), s.steerAngle, 1e-3f);
    if (i < 2) EXPECT_GT(s.steerAngle, glm::radians(20.0f));
    else EXPECT_EQ(s.steerAngle, 0);
    // Undoing the steering leaves a pure roll about x, which can be read from where the upward
    // spoke points.
    const glm::vec3 spoke =
        glm::angleAxis(-s.steerAngle, glm::vec3(0, 1, 0)) * (local * glm::vec3(0, 1, 0));
    // The spin keeps growing over many turns while atan2 stays within half a turn either way, so
    // the spin is folded into that range first.
    EXPECT_NEAR(std::atan2(spoke.z, spoke.y), std::remainder(s.spin, 2 * glm::pi<float>()), 1e-3f);
  }
  // Rolled as far as the bus went.
  const cb::WheelState rear = bus->raycastVehicle()->wheel(2);
  // Spin in radians times the radius is the length rolled; a tenth of the distance is allowed for
  // slip.
  EXPECT_NEAR(rear.spin * bus->tuning.wheelRadius, bus->distanceMeter(),
              0.1f * bus->distanceMeter());
}

TEST_F(VehicleTest, BrakeHeldAtAStandstillReversesAndTheAcceleratorTakesItForwardAgain) {
  build();
  settle();
  const float startZ = position().z;
  // The brake pedal doubles as reverse: held down on a standing bus, it engages gear -1 and drives
  // backwards up to the reverse top speed.
  drive(0, 1);
  seconds(6);
  EXPECT_TRUE(bus->reversing());
  EXPECT_EQ(bus->gear(), -1);
  EXPECT_LT(bus->forwardSpeed(), -1);
  EXPECT_LT(position().z, startZ - 3);
  EXPECT_LE(bus->speedKmh(), bus->tuning.reverseTopSpeedKmh + 1);
  drive(1);
  seconds(8);
  EXPECT_FALSE(bus->reversing());
  EXPECT_GT(bus->forwardSpeed(), 1);
}

TEST_F(VehicleTest, KillOrStartTogglesTheEngineAndAStoppedEngineDoesNotDrive) {
  build();
  settle();
  ASSERT_TRUE(bus->engineRunning);
  // Three toggles from a running engine leave it stopped, which the next part relies on.
  const bool expected[] = {false, true, false};
  for (bool running : expected) {
    bus->killOrStartEngine();
    EXPECT_EQ(bus->engineRunning, running);
  }
  drive(1);
  seconds(3);
  EXPECT_LT(bus->speedKmh(), 0.5f);
  // The driver still asks for full throttle, but a stopped engine passes none of it on.
  EXPECT_EQ(bus->throttle(), 0);
  EXPECT_EQ(bus->engineRpm(), 0);
  ASSERT_TRUE(cb::callOperation(*bus, "killOrStartEngine"));
  EXPECT_TRUE(bus->engineRunning);
  // The throttle request from before is still in force, so the bus pulls away without another call
  // to drive.
  seconds(3);
  EXPECT_GT(bus->speedKmh(), 5);
}

TEST_F(VehicleTest, TheKeyboardDrivesTheActivePlayerVehicleOnly) {
  cb::VehicleController* second = nullptr;
  build([&](cb::Scene& s) { second = &cb::makeTestBus(s, {20, 0.02f, 0}, 0, false); });
  settle();
  // Enabling a vehicle makes it the active one, so the second bus has taken over from the first.
  ASSERT_EQ(cb::VehicleController::activePlayer(), second) << "the latest enabled vehicle";
  cb::Input::get().setKey("Up", true);
  seconds(3);
  EXPECT_GT(second->speedKmh(), 5);
  EXPECT_LT(bus->speedKmh(), 0.5f);
  cb::Input::get().setKey("Up", false);

  cb::Input::get().setKey("E", true);
  frame();
  cb::Input::get().setKey("E", false);
  frame();
  EXPECT_FALSE(second->engineRunning);
  EXPECT_TRUE(bus->engineRunning);

  second->object().setActive(false);
  // Disabling the active vehicle does not hand the keyboard to the other bus. Nobody is active
  // until one claims it through makeActivePlayer.
  EXPECT_EQ(cb::VehicleController::activePlayer(), nullptr);
  bus->makeActivePlayer();
  EXPECT_TRUE(bus->isActivePlayer());
}

}  // namespace
}  // namespace vehicle_test

namespace vehicle_test {

// Keys and the on-screen arrows give only full lock or none: they keep the full lock up to city
// speed, so a crossing's right angle is taken in under three seconds at 25 km/h, while a wheel, a
// stick or an autopilot steer by the speed fade as before; at speed both turn alike.
TEST_F(VehicleTest, KeysKeepTheFullLockAtCitySpeedAndTakeACrossingsCorner) {
  build();
  auto frontAngle = [&] { return glm::degrees(bus->raycastVehicle()->wheel(0).steerAngle); };
  // Gives the front wheel angle half a second after full right steering is applied at the given
  // speed. It reloads the scene first, so a measurement does not depend on the one before.
  auto lockAt = [&](float kmh, bool byKeys) {
    reload();
    settle();
    speedUpTo(kmh);
    driver.input = {0, 0, 1, false, byKeys};
    seconds(0.5);
    return frontAngle();
  };
  const float keys = lockAt(25, true), wheel = lockAt(25, false);
  EXPECT_NEAR(keys, bus->tuning.maxSteerAngle, 1.0f);
  EXPECT_LT(wheel, keys - 3.0f) << "a wheel follows the fade";
  // The compiler may evaluate these two calls in either order, which does no harm because each one
  // starts from a reload.
  EXPECT_NEAR(lockAt(70, true), lockAt(70, false), 0.5f) << "at speed keys steer as a wheel does";

  reload();
  settle();
  speedUpTo(25);
  const glm::vec3 heading = bus->object().forward();
  for (int i = 0; i < 3 * 60; ++i) {
    // A simple speed hold: some throttle below 25 km/h and none from there on, so the corner is
    // taken at a nearly steady speed.
    driver.input = {bus->speedKmh() < 25 ? 0.6f : 0.0f, 0, 1, false, true};
    frame();
  }
  EXPECT_LT(glm::dot(bus->object().forward(), heading), 0.0f) << "more than a right angle in 3 s";
  EXPECT_GT(bus->speedKmh(), 18) << "at city speed";
}

}  // namespace vehicle_test
