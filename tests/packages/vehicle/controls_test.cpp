// The on-screen controls, touched through cb::Input and the UI's touch dispatch as a finger
// would: the scheme switch, each scheme's steering, the pedals, the engine button, and the
// keyboard beside them.

#include "vehicle_fixture.hpp"

namespace vehicle_test {
namespace {

using cb::MobileInputScheme;

// An unknown scheme value, here 7, falls back to the touch buttons, the same group that scheme 0
// shows.
TEST_F(VehicleTest, EachSchemeShowsOnlyItsOwnSteering) {
  buildWithControls();
  struct Case {
    int scheme;
    cb::SceneObject* shown;
  };
  const Case cases[] = {{0, controls->touchButtonsGroup.get()},
                        {1, controls->tiltGroup.get()},
                        {2, controls->steeringWheelGroup.get()},
                        {3, controls->joystickGroup.get()},
                        {7, controls->touchButtonsGroup.get()}};
  cb::LogCapture log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scheme);
    controls->mobileInputScheme = static_cast<MobileInputScheme>(c.scheme);
    frame();
    for (cb::SceneObject* group :
         {controls->touchButtonsGroup.get(), controls->tiltGroup.get(),
          controls->steeringWheelGroup.get(), controls->joystickGroup.get()})
      EXPECT_EQ(group->activeSelf(), group == c.shown) << group->name;
  }
  // Scheme 7 is still set, so this second frame would log the message again if it were reported
  // per frame.
  frame();
  EXPECT_EQ(log.count("mobile input scheme 7"), 1) << "an unknown scheme is reported once";
}

TEST_F(VehicleTest, TouchButtonsSteerWhileHeld) {
  buildWithControls();
  frame();
  press(1, controls->steerRight->object());
  frame();
  EXPECT_EQ(controls->read().steer, 1);
  EXPECT_EQ(bus->lastInput().steer, 1) << "the vehicle reads the controls";
  EXPECT_TRUE(bus->lastInput().steerByKeys) << "the arrows steer as keys do";
  // The change of fingers happens within one frame. The lifted right arrow must not linger, or the
  // two arrows would not give a clean -1.
  lift(1, ui.screenCentre(controls->steerRight->object()));
  press(2, controls->steerLeft->object());
  frame();
  EXPECT_EQ(controls->read().steer, -1);
}

// A slight pull such as 0.03 g is ignored, 0.25 g gives half steering and 0.45 g full. Stronger
// pulls are held at full, so -0.9 g gives -1.
TEST_F(VehicleTest, TiltSteersByTheSidewaysPull) {
  buildWithControls();
  controls->mobileInputScheme = MobileInputScheme::Tilt;
  struct Case {
    float g;
    float steer;
  };
  const Case cases[] = {{0.0f, 0.0f}, {0.03f, 0.0f}, {0.25f, 0.5f}, {0.45f, 1.0f}, {-0.9f, -1.0f}};
  for (const Case& c : cases) {
    cb::Input::get().setAcceleration({c.g, 0, -1}, true);
    frame();
    EXPECT_NEAR(controls->read().steer, c.steer, 1e-4f) << c.g << " g";
  }
}

TEST_F(VehicleTest, TheSteeringWheelTurnsByDraggingRoundAndSpringsBack) {
  buildWithControls();
  controls->mobileInputScheme = MobileInputScheme::SteeringWheel;
  frame();
  const cb::SceneObject& wheel = controls->steeringWheel->object();
  const glm::vec2 centre = ui.screenCentre(wheel);
  // A quarter turn clockwise as seen (screen y grows down): from the right edge to the bottom.
  cb::Input::get().setTouch(1, centre + glm::vec2(100, 0), cb::TouchPhase::Began);
  frame();
  // This stop on the way lies at 45 degrees, so the quarter turn is made of two equal moves and
  // the wheel has to add them up.
  moveFinger(1, centre + glm::vec2(70, 70));
  frame();
  moveFinger(1, centre + glm::vec2(0, 100));
  frame();
  EXPECT_NEAR(controls->steeringWheel->angle(), 90, 0.5f);
  // Steering is the share of the wheel's largest angle, not the angle itself.
  EXPECT_NEAR(controls->read().steer, 90 / controls->steeringWheel->maxAngle, 0.01f);
  // The rect's rotation is positive anticlockwise, so it has the opposite sign to the wheel's
  // angle.
  EXPECT_NEAR(wheel.get<cb::ui::RectTransform>()->rotation, -90, 0.5f) << "drawn turned clockwise";
  lift(1, centre + glm::vec2(0, 100));
  // One second is long enough for the spring to bring the angle to exactly 0, not just near it.
  seconds(1);
  EXPECT_EQ(controls->steeringWheel->angle(), 0);
  EXPECT_EQ(controls->read().steer, 0);
}

TEST_F(VehicleTest, TheJoystickSteersByItsSidewaysOffset) {
  buildWithControls();
  controls->mobileInputScheme = MobileInputScheme::Joystick;
  frame();
  const glm::vec2 centre = ui.screenCentre(controls->joystick->object());
  cb::Input::get().setTouch(1, centre, cb::TouchPhase::Began);
  frame();
  moveFinger(1, centre + glm::vec2(400, 0));  // past the rim: held at full deflection
  frame();
  EXPECT_NEAR(controls->read().steer, 1, 1e-4f);
  EXPECT_FALSE(controls->read().steerByKeys)
      << "a stick steers by the speed fade, even at full deflection";
  // The finger is 400 away but the knob stops at its reach of 125.
  EXPECT_NEAR(controls->joystick->knob->anchoredPosition.x, 125, 0.5f);
  // Half of the knob's reach to the other side. The bound is loose and asks just for a clear pull
  // to the left.
  moveFinger(1, centre + glm::vec2(-62.5f, 0));
  frame();
  EXPECT_LT(controls->read().steer, -0.4f);
  lift(1, centre);
  frame();
  // Letting go centres the stick and its knob by the next frame, where the steering wheel takes
  // time to spring back.
  EXPECT_EQ(controls->read().steer, 0);
  EXPECT_EQ(controls->joystick->knob->anchoredPosition, glm::vec2(0));
}

TEST_F(VehicleTest, ThePedalsDriveAndStopTheBus) {
  buildWithControls();
  frame();
  press(1, controls->accelerator->object());
  seconds(4);
  EXPECT_GT(bus->speedKmh(), 15);
  // A thumb sliding off the pedal keeps it down.
  moveFinger(1, {640, 360});
  seconds(1);
  // The finger is now far from the pedal, yet the throttle stays full: the press belongs to the
  // finger until it is lifted.
  EXPECT_EQ(controls->read().throttle, 1);
  lift(1, {640, 360});
  press(2, controls->brakePedal->object());
  int frames = 0;
  // The frame limit ends the loop if the bus does not stop, and the check below then fails instead
  // of the test hanging.
  while (bus->speedKmh() > 0.5f && frames < 180) {
    frame();
    ++frames;
  }
  EXPECT_LT(frames, 180) << "stopped within 3 s";
}

TEST_F(VehicleTest, TheEngineButtonTogglesTheEngineAndItsPicture) {
  buildWithControls();
  frame();
  // The engine is running at the start, so the first tap stops it and the second starts it again.
  const bool expected[] = {false, true};
  for (bool on : expected) {
    ASSERT_FALSE(ui.tap(controls->engineButton->object()));
    frame();
    EXPECT_EQ(bus->engineRunning, on);
    EXPECT_EQ(controls->engineOn, on);
    EXPECT_EQ(controls->engineButtonImage->texture,
              on ? controls->engineOnPicture : controls->engineOffPicture);
  }
  // Stopped by something else (a bay), the button shows it too.
  bus->stopEngine();
  frame();
  EXPECT_FALSE(controls->engineOn);
  EXPECT_EQ(controls->engineButtonImage->texture, controls->engineOffPicture);
}

TEST_F(VehicleTest, TheKeyboardWorksBesideTheControlsAndTiltKeepsItsKeys) {
  buildWithControls();
  frame();
  cb::Input& in = cb::Input::get();
  in.setKey("W", true);
  seconds(2);
  EXPECT_GT(bus->speedKmh(), 5);
  in.setKey("W", false);

  // Down for one frame and up for the next makes a single press, which toggles the engine once.
  in.setKey("E", true);
  frame();
  in.setKey("E", false);
  frame();
  EXPECT_FALSE(bus->engineRunning) << "E works the engine";

  controls->mobileInputScheme = MobileInputScheme::Tilt;
  frame();
  in.setKey("E", true);
  frame();
  // The same key that toggled the engine above now steers, because the tilt scheme is selected.
  EXPECT_GT(controls->read().steer, 0.9f) << "E tilts right on desktop";
  in.setKey("E", false);
  frame();
  // The engine was already off from the first press, so a stray toggle here would have started it
  // and shown up as true.
  EXPECT_FALSE(bus->engineRunning) << "and leaves the engine alone while tilting";
}

// The finger is not lifted in this test. Hiding the controls alone has to drop the throttle, or
// the bus would drive on with no pedal to release.
TEST_F(VehicleTest, HiddenControlsLetGo) {
  buildWithControls();
  frame();
  press(1, controls->accelerator->object());
  seconds(1);
  // Full throttle is required first, since otherwise the zero at the end would prove nothing.
  ASSERT_EQ(bus->lastInput().throttle, 1);
  controls->object().setActive(false);
  seconds(0.1);
  EXPECT_EQ(bus->lastInput().throttle, 0);
}

}  // namespace
}  // namespace vehicle_test
