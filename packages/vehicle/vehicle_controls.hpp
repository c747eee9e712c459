#pragma once
// The on-screen driving controls for phones in landscape: the accelerator and brake pedals
// bottom right, the engine button above them, and bottom left the steering of the chosen mobile
// input scheme — touch buttons (left and right arrows), tilt (the accelerometer; Q and E on
// desktop), a steering wheel, or a joystick. Changing mobileInputScheme switches which steering
// shows. While enabled the controls drive their vehicle (unset: the active player vehicle) as
// one of its drive sources, beside the keyboard and gamepad.
//
// The engine button toggles the engine and shows the engine-on or engine-off picture; engineOn
// tells which is shown, and both follow the engine whatever stopped or started it.
//
// An empty tank: each frame in which the vehicle's fuel is 0 or less, the controls cut the
// throttle, stop the engine, show the engine-off picture, clear engineOn and — when the
// fuel-panel flag (openFuelPanelWhenEmpty) is set and isFuelPanelShown says the fuel panel is
// not shown — raise onOpenFuelPanel, which the game wires to its fuel panel. onTankEmpty is raised
// once each time the tank runs dry, for the game to say why the bus stopped.
//
// The accelerator (pedal or keys) asked of a bus whose engine is off: the engine button pulses
// for a moment and onPedalWithEngineOff is raised once per press, for the game to say what to do.

#include <functional>
#include <memory>

#include "engine/core/behaviour.hpp"
#include "engine/core/event.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/image.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "packages/vehicle/drive_input.hpp"
#include "packages/vehicle/hold_button.hpp"
#include "packages/vehicle/steering_wheel_control.hpp"
#include "packages/vehicle/virtual_joystick.hpp"

namespace cb {

class VehicleController;

enum class MobileInputScheme { TouchButtons = 0, Tilt = 1, SteeringWheel = 2, Joystick = 3 };

class VehicleControls : public Behaviour, public DriveSource {
 public:
  Ref<VehicleController> vehicle;
  MobileInputScheme mobileInputScheme = MobileInputScheme::TouchButtons;

  // ---- the parts (buildVehicleControls fills them)
  Ref<HoldButton> accelerator;
  Ref<HoldButton> brakePedal;
  Ref<HoldButton> steerLeft;
  Ref<HoldButton> steerRight;
  Ref<SteeringWheelControl> steeringWheel;
  Ref<VirtualJoystick> joystick;
  // The steering shown for each scheme; the others are hidden.
  Ref<SceneObject> touchButtonsGroup;
  Ref<SceneObject> tiltGroup;
  Ref<SceneObject> steeringWheelGroup;
  Ref<SceneObject> joystickGroup;
  Ref<ui::Button> engineButton;
  Ref<ui::Image> engineButtonImage;
  // Not listed fields: pictures are made in code.
  std::shared_ptr<cb::Image> engineOnPicture;
  std::shared_ptr<cb::Image> engineOffPicture;

  // ---- state the game reads and sets
  bool engineOn = true;
  bool openFuelPanelWhenEmpty = true;  // the fuel-panel flag
  Event<> onOpenFuelPanel;
  // Whether the game's fuel panel is shown now; unset counts as hidden.
  std::function<bool()> isFuelPanelShown;
  Event<> onTankEmpty;
  Event<> onPedalWithEngineOff;
  float enginePulseSeconds = 1.6f;  // how long the engine button pulses after such a press

  // ---- tilt
  float tiltFullLock = 0.45f;  // sideways g for full lock
  float tiltDeadZone = 0.05f;

  void setMobileInputScheme(MobileInputScheme scheme) { mobileInputScheme = scheme; }
  void setMobileInputSchemeValue(int scheme) {
    mobileInputScheme = static_cast<MobileInputScheme>(scheme);
  }
  // The scheme in use: an unknown value counts as touch buttons.
  MobileInputScheme activeScheme() const;
  // The vehicle driven: `vehicle`, or the active player vehicle.
  VehicleController* target() const;
  // The engine button's picture and engineOn, together.
  void showEngine(bool on);
  // The engine button: toggles the engine and shows what it is now.
  void engineButtonPressed();
  bool throttleCut() const { return throttleCut_; }
  bool enginePulsing() const { return pulseLeft_ > 0; }

  // ---- DriveSource
  DriveInput read() override;
  bool claimsKey(std::string_view key) const override;

  // ---- behaviour
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;
  void describe(Fields& f) override;
  void operations(Operations& ops) override;

 private:
  void showScheme();
  float steerInput() const;
  void checkFuel(VehicleController& v);
  void watchPedalWithEngineOff(VehicleController& v);
  void pulseEngineButton(float dt);

  MobileInputScheme shownScheme_ = MobileInputScheme::TouchButtons;
  bool schemeShown_ = false;
  bool throttleCut_ = false;
  bool warnedScheme_ = false;
  bool wasEmpty_ = false;
  bool pedalWithEngineOff_ = false;
  float pulseLeft_ = 0;
};

// Builds the controls under `canvas` (an object with a Canvas and a RectTransform), laid out for
// a 1280×720 reference in landscape with every touch target at least 100 canvas units (48 dp on
// a phone), and returns their behaviour on the new "VehicleControls" object.
VehicleControls& buildVehicleControls(SceneObject& canvas, VehicleController* vehicle = nullptr);

}  // namespace cb
