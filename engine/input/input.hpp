#pragma once
// Player input as the game reads it: keys (held, down this frame, up this frame), the axes
// "Horizontal" and "Vertical", touches (the mouse acts as touch 0), device tilt and typed text.
// The platform backend and the driver feed it between frames; the game reads it during a frame.
// Key names are SDL's key names ("Left", "A", "Escape", "F11") plus "back" (Escape and the
// Android back key).

#include <glm/glm.hpp>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int id = 0;
  glm::vec2 position{0};  // window pixels, origin top left, y down
  glm::vec2 delta{0};
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  static Input& get();

  // ---- reading (during a frame)
  bool key(std::string_view name) const;      // held
  bool keyDown(std::string_view name) const;  // went down this frame
  bool keyUp(std::string_view name) const;    // went up this frame
  // -1..1; arrow keys, WASD and the gamepad stick, whichever is larger.
  float axis(std::string_view name) const;
  const std::vector<Touch>& touches() const { return touches_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch* touch(int index) const;
  // Accelerometer in g, x to the right of the screen; (0, 0, -1) lying flat. Keys emulate it on
  // desktop (Q and E tilt).
  glm::vec3 acceleration() const;
  const std::string& textEntered() const;

  // While captured (a full-screen view such as an ad is up), keys, axes, the emulated tilt and
  // typed text read as nothing to the game, so nothing behind the view is driven; touches stay,
  // for the view's own buttons (the UI hands them only to what is in front). The keys held
  // meanwhile still count once the capture ends.
  void setCaptured(bool captured) { captured_ = captured; }
  bool captured() const { return captured_; }

  // ---- feeding (between frames)
  // Called once at the start of every frame by the engine's input phase: moves this frame's
  // events into the readable state and ages the touches (Began → Stationary, Ended removed).
  void beginFrame();
  void setKey(std::string_view name, bool down);
  void setTouch(int id, glm::vec2 position, TouchPhase phase);
  void setGamepadAxis(std::string_view name, float value);
  void setAcceleration(glm::vec3 g, bool real);
  void addText(std::string_view text);
  void reset();

 private:
  Input() = default;
  struct KeyState {
    bool held = false, down = false, up = false;
    bool pendingDown = false, pendingUp = false;
  };
  std::map<std::string, KeyState, std::less<>> keys_;
  std::vector<Touch> touches_;
  std::vector<Touch> pendingTouches_;
  std::map<std::string, float, std::less<>> pad_;
  glm::vec3 accel_{0, 0, -1};
  bool realAccel_ = false;
  std::string text_, pendingText_;
  bool captured_ = false;
};

}  // namespace cb
