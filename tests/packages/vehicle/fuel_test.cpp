// The tank: fuel burns with distance and throttle, and an empty tank makes the on-screen
// controls stop the engine, show it stopped and ask the game for its fuel panel.

#include "vehicle_fixture.hpp"

namespace vehicle_test {
namespace {

// One way of rolling along and the share of the full per-kilometre burn it should cost, from 1 at
// full throttle to 0 with the engine stopped.
struct BurnCase {
  const char* name;
  float throttle;
  bool engineOff;
  float perKmShare;  // of fuelBurnPerKm
};

TEST_F(VehicleTest, FuelBurnsWithDistanceScaledByThrottle) {
  build();
  // Copied out before the loop, because reload() replaces the bus that owns the tuning.
  const float idle = bus->tuning.idleBurnShare;
  const BurnCase cases[] = {
      {"full throttle", 1, false, 1}, {"coasting", 0, false, idle}, {"engine stopped", 0, true, 0}};
  for (const BurnCase& c : cases) {
    SCOPED_TRACE(c.name);
    reload();
    speedUpTo(45);
    if (c.engineOff) bus->stopEngine();
    drive(c.throttle);
    seconds(0.5);  // the engine follows the pedal
    const float fuel0 = bus->fuel;
    const double metres0 = bus->distanceMeter();
    seconds(6);
    const double km = (bus->distanceMeter() - metres0) / 1000.0;
    // Guards the division below and makes the sample long enough: 0.03 km in 6 s is an average of
    // 18 km/h, which the coasting and engine-off cases must reach on momentum alone.
    ASSERT_GT(km, 0.03);
    EXPECT_NEAR((fuel0 - bus->fuel) / km, c.perKmShare * bus->tuning.fuelBurnPerKm,
                0.02 * bus->tuning.fuelBurnPerKm);
  }
  // The last case ended with drive(0), so the new bus gets no throttle and stays where it is.
  reload();
  const float full = bus->fuel;
  seconds(5);
  EXPECT_EQ(bus->fuel, full) << "standing still burns nothing";
}

TEST_F(VehicleTest, TheDistanceMeterResets) {
  build();
  speedUpTo(30);
  EXPECT_GT(bus->distanceMeter(), 5);
  bus->resetDistanceMeter();
  EXPECT_EQ(bus->distanceMeter(), 0);
  // Read straight after the reset, so both counters cover the same second of driving and must grow
  // by the same amount.
  const double before = bus->odometer();
  seconds(1);
  EXPECT_NEAR(bus->distanceMeter(), bus->odometer() - before, 1e-6);
}

TEST_F(VehicleTest, TheTankRunsDryAndStopsAtZero) {
  build();
  // Little enough to run out on the way. speedUpTo() gives up after 3000 frames, so the test goes
  // on even if 40 km/h is never reached.
  bus->fuel = 0.01f;
  speedUpTo(40);
  seconds(10);
  EXPECT_EQ(bus->fuel, 0);
  // The driver still asks for full throttle here, so the zero comes from the empty tank and not
  // from the input.
  EXPECT_EQ(bus->throttle(), 0) << "no drive from an empty tank";
  EXPECT_LT(bus->speedKmh(), 40);
}

struct PanelCase {
  bool flag;
  bool panelShown;
  bool opens;
};

// Runs all four combinations of the two switches. Only a set flag with no panel showing may raise
// the request, while the engine must stop in every case.
TEST_F(VehicleTest, AnEmptyTankStopsTheEngineAndOpensTheFuelPanelOnlyWhenAllowed) {
  const PanelCase cases[] = {
      {true, false, true}, {true, true, false}, {false, false, false}, {false, true, false}};
  buildWithControls();
  for (const PanelCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "flag " << c.flag << ", panel shown " << c.panelShown);
    reload();
    int opened = 0;
    // reload() has just built new controls, so the listener and both settings have to be given
    // again for each case.
    controls->onOpenFuelPanel.addListener([&] { ++opened; });
    controls->openFuelPanelWhenEmpty = c.flag;
    controls->isFuelPanelShown = [&] { return c.panelShown; };
    // Lays out the canvas, without which press() would have no valid centre to aim at.
    frame();
    press(1, controls->accelerator->object());
    seconds(1);
    ASSERT_GT(bus->speedKmh(), 3) << "the accelerator drives";

    bus->fuel = 0;
    frame();
    EXPECT_FALSE(bus->engineRunning);
    EXPECT_FALSE(controls->engineOn);
    EXPECT_EQ(controls->engineButtonImage->texture, controls->engineOffPicture);
    EXPECT_TRUE(controls->throttleCut());
    EXPECT_EQ(opened, c.opens ? 1 : 0);
    frame();
    EXPECT_EQ(bus->throttle(), 0);
    EXPECT_EQ(controls->read().throttle, 0) << "the accelerator is still held";
    // Input is global and outlives reload(), so a finger left down would still be pressing when
    // the next case starts.
    lift(1, ui.screenCentre(controls->accelerator->object()));
    frame();
  }
}

TEST_F(VehicleTest, AfterRefuellingTheEngineStartsAndTheButtonShowsIt) {
  buildWithControls();
  frame();
  bus->fuel = 0;
  frame();
  ASSERT_FALSE(controls->engineOn);
  bus->fuel = 50;
  // The empty tank has already switched the engine off, so this toggle starts it.
  cb::VehicleController::activePlayer()->killOrStartEngine();
  frame();
  EXPECT_TRUE(bus->engineRunning);
  EXPECT_TRUE(controls->engineOn);
  EXPECT_EQ(controls->engineButtonImage->texture, controls->engineOnPicture);
  press(1, controls->accelerator->object());
  seconds(2);
  EXPECT_GT(bus->speedKmh(), 3);
}

}  // namespace
}  // namespace vehicle_test
