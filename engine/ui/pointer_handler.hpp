#pragma once
// A behaviour that takes touches on its UI element (or on any graphic below it in the hierarchy
// that catches touches). Each touch is its own pointer: a press goes to the handler under it, and
// that handler gets the drags and the release of the same touch; a click is a press and a release
// over the same handler. A handler that does not accept pointers still takes the press, so it
// stops the touch there, but it is told nothing.
//
// Game code subclasses this for custom touch areas (a steering wheel, a drag-to-rotate garage).

#include <glm/glm.hpp>

#include "engine/core/behaviour.hpp"

namespace cb::ui {

struct PointerEvent {
  int pointerId = 0;
  glm::vec2 position{0};       // window pixels
  glm::vec2 pressPosition{0};  // where the touch went down
  glm::vec2 delta{0};          // since the last event of this touch
  bool inside = true;          // the touch is over this handler now
};

class PointerHandler : public Behaviour {
 public:
  virtual bool acceptsPointer() const { return isActiveAndEnabled(); }
  virtual void onPointerDown(const PointerEvent&) {}
  virtual void onDrag(const PointerEvent&) {}
  virtual void onPointerUp(const PointerEvent&) {}
  virtual void onPointerClick(const PointerEvent&) {}
};

}  // namespace cb::ui
