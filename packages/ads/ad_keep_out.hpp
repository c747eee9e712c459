#pragma once
// A part of a screen that ads must leave free: the scene puts one on the UI element that matters
// (the big map's bus marker, the pedals, a panel). While the element is shown the banners are
// placed around it; the full-screen ads, which take the whole screen and every input, ignore it.
//
// Whole keeps the element's own rectangle free; Buttons keeps free every button shown under it,
// so a whole canvas can be marked at once and the room between its buttons stays usable.

#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/ui/rect.hpp"

namespace cb {

class AdKeepOut : public Behaviour {
 public:
  enum class Cover { Whole, Buttons };
  Cover cover = Cover::Whole;

  // The window-pixel rectangles (origin top left) this keeps free now; none while hidden.
  void collect(std::vector<ui::Rect>& out) const;
};

class Engine;
class SceneObject;

// Marks `o` as a part ads leave free (what scenes call).
void keepFreeOfAds(SceneObject& o, AdKeepOut::Cover cover = AdKeepOut::Cover::Whole);

// The rectangles every shown keep-out of the loaded scenes keeps free.
std::vector<ui::Rect> adKeepOutRects(Engine& engine);

}  // namespace cb
