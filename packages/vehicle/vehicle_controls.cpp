/*
 * Turns the on-screen pedals, steering and engine button into a DriveInput for the vehicle, and
 * shows the vehicle's engine and fuel state back on the controls. Each update settles the visible
 * scheme and the attached vehicle first, then checks fuel, then the pedal notice, then the button
 * pulse. That order matters: the fuel check sets the throttle cut that the pedal notice and read()
 * rely on.
 */
#include "packages/vehicle/vehicle_controls.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace cb {

MobileInputScheme VehicleControls::activeScheme() const {
  int s = static_cast<int>(mobileInputScheme);
  // The field itself keeps an out-of-range number, which lets showScheme() notice and report it.
  return s >= 0 && s <= 3 ? mobileInputScheme : MobileInputScheme::TouchButtons;
}

VehicleController* VehicleControls::target() const {
  // A vehicle set explicitly wins over the active player; the result may still be null.
  if (VehicleController* v = vehicle.get()) return v;
  return VehicleController::activePlayer();
}

void VehicleControls::showEngine(bool on) {
  // The state is recorded even without an image, and a missing picture leaves the current texture
  // in place.
  engineOn = on;
  if (ui::Image* img = engineButtonImage.get()) {
    const auto& picture = on ? engineOnPicture : engineOffPicture;
    if (picture) img->texture = picture;
  }
}

void VehicleControls::engineButtonPressed() {
  VehicleController* v = target();
  if (!v) return;
  v->killOrStartEngine();
  // With an empty tank a start lasts only until the next checkFuel(), which stops the engine
  // again.
  showEngine(v->engineRunning);
}

float VehicleControls::steerInput() const {
  switch (activeScheme()) {
    case MobileInputScheme::TouchButtons: {
      float right = steerRight && steerRight->held() ? 1.0f : 0.0f;
      float left = steerLeft && steerLeft->held() ? 1.0f : 0.0f;
      // Both buttons held cancel out to 0.
      return right - left;
    }
    case MobileInputScheme::Tilt: {
      // Landscape: the accelerometer's x runs to the right of the screen.
      float x = Input::get().acceleration().x;
      // The second test also keeps the divisor below positive.
      if (std::abs(x) <= tiltDeadZone || tiltFullLock <= tiltDeadZone) return 0;
      // With a dead zone of 0.1 and full lock at 0.5, x = -0.3 gives 0.5, returned as -0.5; beyond
      // full lock it stays at 1.
      float s = (std::abs(x) - tiltDeadZone) / (tiltFullLock - tiltDeadZone);
      return std::copysign(std::min(1.0f, s), x);
    }
    case MobileInputScheme::SteeringWheel:
      return steeringWheel ? steeringWheel->value() : 0.0f;
    case MobileInputScheme::Joystick:
      return joystick ? joystick->value().x : 0.0f;
  }
  return 0;
}

DriveInput VehicleControls::read() {
  DriveInput d;
  // Disabled controls contribute a neutral input, so a pedal still held has no effect.
  if (!isActiveAndEnabled()) return d;
  d.throttle = !throttleCut_ && accelerator && accelerator->held() ? 1.0f : 0.0f;
  d.brake = brakePedal && brakePedal->held() ? 1.0f : 0.0f;
  d.steer = steerInput();
  // The vehicle picks its steering lock by this flag, so only the on/off buttons count as keys.
  d.steerByKeys = activeScheme() == MobileInputScheme::TouchButtons;
  return d;
}

bool VehicleControls::claimsKey(std::string_view key) const {
  // On desktop Q and E tilt the device; they must not also work the engine.
  return isActiveAndEnabled() && activeScheme() == MobileInputScheme::Tilt &&
         (key == "Q" || key == "E");
}

void VehicleControls::showScheme() {
  MobileInputScheme s = activeScheme();
  // The two differ only when the field is out of range; the flag limits the warning to one per
  // component.
  if (s != mobileInputScheme && !warnedScheme_) {
    logWarning("VehicleControls: mobile input scheme " +
               std::to_string(static_cast<int>(mobileInputScheme)) +
               " is none of 0 to 3; the touch buttons steer");
    warnedScheme_ = true;
  }
  auto show = [](const Ref<SceneObject>& group, bool on) {
    if (SceneObject* g = group.get(); g && g->activeSelf() != on) g->setActive(on);
  };
  show(touchButtonsGroup, s == MobileInputScheme::TouchButtons);
  show(tiltGroup, s == MobileInputScheme::Tilt);
  show(steeringWheelGroup, s == MobileInputScheme::SteeringWheel);
  show(joystickGroup, s == MobileInputScheme::Joystick);
  // The raw field value is stored, not the fallback, or update() would see a change every time for
  // an out-of-range scheme.
  shownScheme_ = mobileInputScheme;
  schemeShown_ = true;
}

void VehicleControls::awake() { showScheme(); }

void VehicleControls::onEnable() { attachTo(target()); }

void VehicleControls::onDisable() { attachTo(nullptr); }

void VehicleControls::checkFuel(VehicleController& v) {
  throttleCut_ = v.fuel <= 0;
  // Raised once per emptying; refuelling above 0 arms it again.
  if (throttleCut_ && !wasEmpty_) onTankEmpty.invoke();
  wasEmpty_ = throttleCut_;
  if (!throttleCut_) {
    // Catches engine changes made elsewhere, such as by the engine key.
    if (engineOn != v.engineRunning) showEngine(v.engineRunning);
    return;
  }
  // Repeated while the tank is empty, so an engine restarted by button or key is stopped again.
  if (v.engineRunning) v.stopEngine();
  showEngine(false);
  // Raised on every update with an empty tank until isFuelPanelShown reports true, so closing the
  // panel without refuelling asks for it again.
  if (openFuelPanelWhenEmpty && !(isFuelPanelShown && isFuelPanelShown())) onOpenFuelPanel.invoke();
}

void VehicleControls::watchPedalWithEngineOff(VehicleController& v) {
  // An empty tank has its own notice; this one is for a stopped engine with fuel in the tank.
  const bool pedal = (accelerator && accelerator->held()) || v.lastInput().throttle > 0;
  // The vehicle's last input is included above, so a keyboard throttle counts too. Holding the
  // pedal gives one notice; releasing it or starting the engine allows the next.
  const bool asking = pedal && !v.engineRunning && !throttleCut_;
  if (asking && !pedalWithEngineOff_) {
    pulseLeft_ = enginePulseSeconds;
    onPedalWithEngineOff.invoke();
  }
  pedalWithEngineOff_ = asking;
  // Starting the engine ends the pulse early, and pulseEngineButton() then restores the button's
  // size.
  if (v.engineRunning) pulseLeft_ = 0;
}

void VehicleControls::pulseEngineButton(float dt) {
  ui::Button* button = engineButton.get();
  if (!button) return;
  if (pulseLeft_ <= 0) {
    if (button->object().localScale() != glm::vec3(1)) button->object().setLocalScale(glm::vec3(1));
    return;
  }
  // Stopping exactly at 0 makes the last beat 0, so the button ends at its normal size.
  pulseLeft_ = std::max(0.0f, pulseLeft_ - dt);
  // Three beats over the pulse, each swelling the button by a fifth and back.
  const float beat = std::abs(std::sin(pulseLeft_ / enginePulseSeconds * 3.0f * 3.14159265f));
  // With a pulse of 1.2 s and 1.0 s left, the sine is taken at 2.5 half turns, its peak, and the
  // scale is 1.2.
  button->object().setLocalScale(glm::vec3(1.0f + 0.2f * beat));
}

void VehicleControls::update() {
  if (!schemeShown_ || shownScheme_ != mobileInputScheme) showScheme();
  VehicleController* v = target();
  // Follows a change of the active player while enabled, moving the input to the new vehicle.
  if (attachedVehicle() != v) attachTo(v);
  if (v) {
    checkFuel(*v);
    watchPedalWithEngineOff(*v);
  }
  // Real time: the pulse also shows with the game slowed behind a panel.
  pulseEngineButton(static_cast<float>(time().unscaledDeltaTime));
}

void VehicleControls::describe(Fields& f) {
  f.field("vehicle", vehicle);
  f.field("mobileInputScheme", mobileInputScheme);
  f.field("accelerator", accelerator);
  f.field("brakePedal", brakePedal);
  f.field("steerLeft", steerLeft);
  f.field("steerRight", steerRight);
  f.field("steeringWheel", steeringWheel);
  f.field("joystick", joystick);
  f.field("touchButtonsGroup", touchButtonsGroup);
  f.field("tiltGroup", tiltGroup);
  f.field("steeringWheelGroup", steeringWheelGroup);
  f.field("joystickGroup", joystickGroup);
  f.field("engineButton", engineButton);
  f.field("engineButtonImage", engineButtonImage);
  f.field("engineOn", engineOn);
  f.field("openFuelPanelWhenEmpty", openFuelPanelWhenEmpty);
  f.field("onOpenFuelPanel", onOpenFuelPanel);
  f.field("onTankEmpty", onTankEmpty);
  f.field("onPedalWithEngineOff", onPedalWithEngineOff);
  f.field("enginePulseSeconds", enginePulseSeconds);
  f.field("tiltFullLock", tiltFullLock);
  f.field("tiltDeadZone", tiltDeadZone);
}

void VehicleControls::operations(Operations& ops) {
  ops.add("engineButtonPressed", &VehicleControls::engineButtonPressed);
  ops.add("setMobileInputScheme", &VehicleControls::setMobileInputSchemeValue);
  // Changes only the picture and engineOn; while there is a target, the next update sets both back
  // to the real engine state.
  ops.add("showEngine", &VehicleControls::showEngine);
}

}  // namespace cb
