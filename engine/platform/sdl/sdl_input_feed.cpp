/*
 * Passes SDL events on to the Input singleton while remembering what is still held: key names, the
 * mouse button with its last position, and each finger under its SDL id. handle() updates that
 * memory as it reports, and releaseAll() replays it as releases and cancelled touches. A finger
 * keeps one touch id from down to up, which finger() hands out and looks up.
 */
#include "engine/platform/sdl/sdl_input_feed.hpp"

#include <cmath>

#include "engine/input/input.hpp"

namespace cb {

namespace {
constexpr float kDeadZone = 0.15f;
}

float SdlInputFeed::stickValue(Sint16 raw) {
  // Each sign has its own divisor, so -32768 gives exactly -1 and 32767 exactly 1.
  float v = raw < 0 ? static_cast<float>(raw) / 32768.0f : static_cast<float>(raw) / 32767.0f;
  float a = std::abs(v);
  // Past the edge the rest is stretched: 0.575 becomes (0.575 - 0.15) / 0.85 = 0.5.
  if (a < kDeadZone) return 0.0f;
  // Rescaled so the stick still reaches ±1 and moves smoothly off the dead zone.
  return std::copysign((a - kDeadZone) / (1.0f - kDeadZone), v);
}

SdlInputFeed::Finger* SdlInputFeed::finger(SDL_FingerID sdlId, bool allocate) {
  auto it = fingers_.find(sdlId);
  if (it != fingers_.end()) return &it->second;
  if (!allocate) return nullptr;
  std::set<int> used;
  for (auto& [f, known] : fingers_) used.insert(known.id);
  // Counting starts at 1 because the mouse holds touch 0; with 1 and 3 in use, a new finger gets
  // 2.
  int id = 1;
  while (used.count(id)) ++id;
  return &(fingers_[sdlId] = Finger{id, {0, 0}});
}

void SdlInputFeed::handle(const SDL_Event& e, glm::ivec2 window) {
  Input& in = Input::get();
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) break;
      const char* name = SDL_GetKeyName(e.key.keysym.sym);
      // SDL gives an empty name for keys it has none for.
      if (!name || !*name) break;
      bool down = e.type == SDL_KEYDOWN;
      in.setKey(name, down);
      if (down) heldKeys_.insert(name);
      else heldKeys_.erase(name);
      break;
    }
    case SDL_TEXTINPUT:
      in.addText(e.text.text);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches arrive as fingers; SDL's copies of them as mouse clicks are ignored.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      mousePosition_ = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
      mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
      in.setTouch(0, mousePosition_, mouseDown_ ? TouchPhase::Began : TouchPhase::Ended);
      break;
    case SDL_MOUSEMOTION:
      // Motion counts as a touch only while the button is down; hovering reports nothing.
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
      mousePosition_ = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
      in.setTouch(0, mousePosition_, TouchPhase::Moved);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      Finger* f = finger(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (!f) break;  // a finger we never saw go down
      f->position = {e.tfinger.x * static_cast<float>(window.x),
                     e.tfinger.y * static_cast<float>(window.y)};
      TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                         : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                  : TouchPhase::Moved;
      in.setTouch(f->id, f->position, phase);
      // Erased only after setTouch, since f points into the map; this also frees the id for the
      // next finger.
      if (e.type == SDL_FINGERUP) fingers_.erase(e.tfinger.fingerId);
      break;
    }
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
        in.setGamepadAxis("Horizontal", stickValue(e.caxis.value));
      // SDL's stick y grows downwards; pushing forward is +1.
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
        in.setGamepadAxis("Vertical", -stickValue(e.caxis.value));
      break;
    default:
      break;
  }
}

void SdlInputFeed::releaseAll() {
  Input& in = Input::get();
  for (const auto& k : heldKeys_) in.setKey(k, false);
  heldKeys_.clear();
  // Cancelled touches end at their last stored position, as no event supplies one here.
  if (mouseDown_) in.setTouch(0, mousePosition_, TouchPhase::Canceled);
  mouseDown_ = false;
  for (auto& [sdlId, f] : fingers_) in.setTouch(f.id, f.position, TouchPhase::Canceled);
  fingers_.clear();
  // A stick still held stays at zero here until its next axis event.
  in.setGamepadAxis("Horizontal", 0);
  in.setGamepadAxis("Vertical", 0);
}

}  // namespace cb
