/*
 * Collects input events between frames and turns them into a state that holds still while a frame
 * reads it. Key edges, touches and text wait in pending fields until beginFrame publishes them, so
 * it must run once per frame before anything reads them. Held keys, gamepad axes and tilt skip
 * that step and change as soon as they are set. All of it lives in one shared instance.
 */
#include "engine/input/input.hpp"

#include <algorithm>
#include <cmath>

namespace cb {

Input& Input::get() {
  static Input instance;
  return instance;
}

bool Input::key(std::string_view name) const {
  if (captured_) return false;
  auto it = keys_.find(name);
  return it != keys_.end() && it->second.held;
}

bool Input::keyDown(std::string_view name) const {
  if (captured_) return false;
  auto it = keys_.find(name);
  return it != keys_.end() && it->second.down;
}

bool Input::keyUp(std::string_view name) const {
  if (captured_) return false;
  auto it = keys_.find(name);
  return it != keys_.end() && it->second.up;
}

float Input::axis(std::string_view name) const {
  if (captured_) return 0;
  float keys = 0;
  if (name == "Horizontal") {
    // Opposite keys cancel out: Right and A held together give 1 - 1 = 0.
    keys = (key("Right") || key("D") ? 1.0f : 0.0f) - (key("Left") || key("A") ? 1.0f : 0.0f);
  } else if (name == "Vertical") {
    keys = (key("Up") || key("W") ? 1.0f : 0.0f) - (key("Down") || key("S") ? 1.0f : 0.0f);
  }
  float pad = 0;
  if (auto it = pad_.find(name); it != pad_.end()) pad = it->second;
  // The larger magnitude wins with its sign kept, and a tie goes to the keys: pad -0.6 with no key
  // gives -0.6, pad -1 against key 1 gives 1.
  return std::abs(pad) > std::abs(keys) ? pad : keys;
}

const Touch* Input::touch(int index) const {
  if (index < 0 || index >= touchCount()) return nullptr;
  return &touches_[static_cast<std::size_t>(index)];
}

glm::vec3 Input::acceleration() const {
  if (captured_) return {0, 0, -1};
  if (realAccel_) return accel_;
  float x = (key("E") ? 0.5f : 0.0f) - (key("Q") ? 0.5f : 0.0f);
  return {x, 0, -1};
}

void Input::beginFrame() {
  for (auto& [name, k] : keys_) {
    // A key pressed and released between two frames reads as both down and up in this one, though
    // it is no longer held.
    k.down = k.pendingDown;
    k.up = k.pendingUp;
    k.pendingDown = k.pendingUp = false;
  }
  // Touches that ended last frame go; those that began or moved become stationary.
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (auto& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.delta = {0, 0};
  }
  for (auto& p : pendingTouches_) {
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [&](const Touch& t) { return t.id == p.id; });
    if (it == touches_.end()) {
      // A first report of an id counts as its beginning, even if the backend called it a move.
      if (p.phase == TouchPhase::Moved || p.phase == TouchPhase::Stationary)
        p.phase = TouchPhase::Began;
      touches_.push_back(p);
    } else {
      // Several moves in one frame add up: x going 10, 14, 20 gives 4 + 6 = 10.
      it->delta += p.position - it->position;
      it->position = p.position;
      // A touch that began this frame stays Began even if it also moved.
      if (!(it->phase == TouchPhase::Began && p.phase == TouchPhase::Moved)) it->phase = p.phase;
    }
  }
  pendingTouches_.clear();
  text_ = std::move(pendingText_);
  // A moved-from string has unspecified contents, so it is cleared before new text is appended.
  pendingText_.clear();
}

void Input::setKey(std::string_view name, bool down) {
  auto& k = keys_[std::string(name)];
  // Testing `held` first keeps auto-repeated presses from counting as new ones.
  if (down && !k.held) k.pendingDown = true;
  if (!down && k.held) k.pendingUp = true;
  k.held = down;
  // The nested call passes "back", which matches neither name, so the recursion stops after one
  // level.
  if ((name == "Escape" || name == "AC Back") && name != "back") setKey("back", down);
}

void Input::setTouch(int id, glm::vec2 position, TouchPhase phase) {
  pendingTouches_.push_back({id, position, {0, 0}, phase});
}

void Input::setGamepadAxis(std::string_view name, float value) {
  pad_[std::string(name)] = std::clamp(value, -1.0f, 1.0f);
}

void Input::setAcceleration(glm::vec3 g, bool real) {
  accel_ = g;
  realAccel_ = real;
}

void Input::addText(std::string_view text) { pendingText_ += text; }

const std::string& Input::textEntered() const {
  // The function returns a reference, so the empty result needs an object that outlives the call.
  static const std::string kNone;
  return captured_ ? kNone : text_;
}

void Input::reset() {
  captured_ = false;
  keys_.clear();
  touches_.clear();
  pendingTouches_.clear();
  pad_.clear();
  text_.clear();
  pendingText_.clear();
  realAccel_ = false;
}

}  // namespace cb
