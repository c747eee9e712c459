#pragma once
// Clips the element's subtree to the element's on-screen rectangle (the bounding box when it is
// rotated), for drawing and for touches alike: a scrolled list shows and takes only what is inside.

#include "engine/core/behaviour.hpp"

namespace cb::ui {

class RectMask : public Behaviour {};

}  // namespace cb::ui
