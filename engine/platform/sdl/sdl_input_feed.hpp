#pragma once
// Turns SDL events into cb::Input: keys by SDL's key names, the left mouse button as touch 0,
// fingers as touches 1, 2, ... (the lowest free id), typed text, and the first gamepad's left
// stick as the "Horizontal" and "Vertical" axes.

#include <SDL.h>

#include <map>
#include <set>
#include <string>

#include <glm/glm.hpp>

namespace cb {

class SdlInputFeed {
 public:
  // `window` is the window's size in pixels (finger positions come as fractions of it).
  void handle(const SDL_Event& e, glm::ivec2 window);
  // Focus went elsewhere: let go of every held key and end every touch, as nothing will tell us
  // when they are released.
  void releaseAll();
  int fingerCount() const { return static_cast<int>(fingers_.size()); }

  // A stick reading in -32768..32767 to -1..1 with a dead zone near the centre.
  static float stickValue(Sint16 raw);

 private:
  struct Finger {
    int id;
    glm::vec2 position;
  };
  Finger* finger(SDL_FingerID finger, bool allocate);

  std::set<std::string> heldKeys_;
  std::map<SDL_FingerID, Finger> fingers_;
  bool mouseDown_ = false;
  glm::vec2 mousePosition_{0};
};

}  // namespace cb
