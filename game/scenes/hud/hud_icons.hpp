#pragma once
// The HUD's icons, drawn in code from distance fields: white shapes on a transparent ground,
// smoothed at their edges, to be tinted by the image that shows them. The coin and the stars carry
// their own colours; the sound button's two faces carry the round chip they sit on, so that the
// "on" face covers the "off" face completely when its fill is 1.

#include <glm/glm.hpp>

#include "engine/render/image.hpp"

namespace game::hud {

enum class Icon {
  Coin,
  Pause,
  Play,
  Restart,
  Next,
  Home,
  SoundOn,
  SoundOff,
  Map,
  Close,
  Fuel,
  Wheel,
  Tilt,
  Arrows,
  Respawn,
  Clock,
  Video,
  Star,
  Person,
  Flag,
  Bus,
  Warning,
  Check,
  Stop,
  Lock,
};

// A square icon of `size` texels; made once per icon and size.
cb::ImagePtr icon(Icon which, int size = 96);

// Three stars side by side (three times as wide as high), for a result's rating.
cb::ImagePtr starStrip(int height = 96);

// The sound button's face: a disc of `chip` with the speaker, with waves when `on`, struck
// through when off.
cb::ImagePtr soundFace(bool on, glm::vec4 chip, int size = 144);

}  // namespace game::hud
