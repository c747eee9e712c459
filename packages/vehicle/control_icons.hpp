#pragma once
// The pictures of the on-screen driving controls, drawn in code with smooth edges: square RGBA
// images of `size` pixels, made once per kind and size and shared.

#include <memory>

#include "engine/render/image.hpp"

namespace cb::icons {

enum class Icon {
  ArrowLeft,
  ArrowRight,
  Accelerator,
  Brake,
  SteeringWheel,
  JoystickBase,
  JoystickKnob,
  EngineOn,
  EngineOff,
  Tilt,
};

std::shared_ptr<Image> make(Icon icon, int size = 192);

}  // namespace cb::icons
