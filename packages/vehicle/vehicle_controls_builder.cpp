// buildVehicleControls: the on-screen driving controls as scene objects under a canvas.

#include <string>

#include "engine/core/engine.hpp"
#include "engine/ui/rect_transform.hpp"
#include "packages/vehicle/control_icons.hpp"
#include "packages/vehicle/vehicle_controller.hpp"
#include "packages/vehicle/vehicle_controls.hpp"

namespace cb {

namespace {

using icons::Icon;

// Both anchors and the pivot are the same point, so `at` runs from that point of the parent to the
// same point of the new element, and sizeDelta is its whole size. The accelerator, at -36 and 126
// wide, covers 36 to 162 units in from the right edge.
SceneObject& element(SceneObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 at,
                     glm::vec2 size) {
  SceneObject& o = parent.engine().createObject(name, &parent);
  auto* rt = o.add<ui::RectTransform>();
  rt->anchorMin = rt->anchorMax = anchor;
  rt->pivot = anchor;
  rt->anchoredPosition = at;
  rt->sizeDelta = size;
  return o;
}

ui::Image& picture(SceneObject& o, Icon icon, bool catchesTouches = true) {
  auto* img = o.add<ui::Image>();
  img->texture = icons::make(icon);
  img->raycastTarget = catchesTouches;
  return *img;
}

HoldButton& holdButton(SceneObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 at,
                       glm::vec2 size, Icon icon) {
  SceneObject& o = element(parent, name, anchor, at, size);
  picture(o, icon);
  return *o.add<HoldButton>();
}

}  // namespace

VehicleControls& buildVehicleControls(SceneObject& canvas, VehicleController* vehicle) {
  Engine::ConstructionScope building(canvas.engine());
  SceneObject& root = canvas.engine().createObject("VehicleControls", &canvas);
  // Fills the canvas, so the corner anchors used below are the canvas's own corners.
  root.add<ui::RectTransform>()->stretch();
  auto* c = root.add<VehicleControls>();
  c->vehicle = vehicle;

  const glm::vec2 bottomLeft{0, 0}, bottomRight{1, 0};
  // Pedals bottom right, the engine button above them.
  c->accelerator =
      &holdButton(root, "Accelerator", bottomRight, {-36, 30}, {126, 220}, Icon::Accelerator);
  // Starts 184 units in from the right, 22 clear of the accelerator's far edge at 162.
  c->brakePedal = &holdButton(root, "Brake", bottomRight, {-184, 30}, {150, 175}, Icon::Brake);
  // The accelerator's top is at 30 + 220 = 250, so a bottom at 290 leaves 40 units between the two
  // touch targets.
  SceneObject& engineButton = element(root, "EngineButton", bottomRight, {-44, 290}, {112, 112});
  c->engineOnPicture = icons::make(Icon::EngineOn);
  c->engineOffPicture = icons::make(Icon::EngineOff);
  // Starts on the engine-on picture to agree with engineOn, which defaults to true.
  ui::Image& engineImage = picture(engineButton, Icon::EngineOn);
  c->engineButtonImage = &engineImage;
  auto* button = engineButton.add<ui::Button>();
  button->targetGraphic = &engineImage;
  // The handler is bound by its name as text, so the compiler will not catch a rename of
  // engineButtonPressed.
  button->onClick.addPersistent(c, "engineButtonPressed");
  c->engineButton = button;

  // Steering bottom left, one group per scheme.
  SceneObject& buttons = element(root, "TouchButtons", bottomLeft, {30, 30}, {340, 150});
  c->touchButtonsGroup = &buttons;
  c->steerLeft = &holdButton(buttons, "SteerLeft", bottomLeft, {0, 0}, {150, 150}, Icon::ArrowLeft);
  c->steerRight =
      &holdButton(buttons, "SteerRight", bottomLeft, {186, 0}, {150, 150}, Icon::ArrowRight);

  SceneObject& tilt = element(root, "Tilt", bottomLeft, {40, 40}, {120, 120});
  // Only a sign that tilt is in use: it has no control on it, so it takes no touches.
  picture(tilt, Icon::Tilt, false);
  c->tiltGroup = &tilt;

  SceneObject& wheelGroup = element(root, "SteeringWheel", bottomLeft, {34, 28}, {280, 280});
  SceneObject& wheel = element(wheelGroup, "Wheel", {0.5f, 0.5f}, {0, 0}, {280, 280});
  picture(wheel, Icon::SteeringWheel);
  c->steeringWheel = wheel.add<SteeringWheelControl>();
  c->steeringWheelGroup = &wheelGroup;

  SceneObject& stickGroup = element(root, "Joystick", bottomLeft, {44, 36}, {250, 250});
  SceneObject& base = element(stickGroup, "Base", {0.5f, 0.5f}, {0, 0}, {250, 250});
  picture(base, Icon::JoystickBase);
  auto* stick = base.add<VirtualJoystick>();
  SceneObject& knob = element(base, "Knob", {0.5f, 0.5f}, {0, 0}, {110, 110});
  // The knob lets touches through to the base, which carries the VirtualJoystick. Being a child
  // anchored at the base's centre, its anchoredPosition of zero is the stick's rest position, as
  // VirtualJoystick assumes. At full deflection its centre lies on the base's rim, 125 units out,
  // so half of its 110 units reaches beyond.
  picture(knob, Icon::JoystickKnob, false);
  stick->knob = knob.get<ui::RectTransform>();
  c->joystick = stick;
  c->joystickGroup = &stickGroup;
  return *c;
}

}  // namespace cb
