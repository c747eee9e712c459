#pragma once
// Where a banner goes on a screen with parts it must leave free: at its own position when that
// spot is free, otherwise at the free spot nearest to it, never over a kept-out rectangle. A
// screen with no free spot big enough leaves the banner off.

#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/rect.hpp"

namespace cb {

// All in window pixels, origin top left. `anchor` is the banner's own position as a point of the
// screen (0, 0) bottom left to (1, 1) top right, the way the banner's position names it.
// `gap` is the room kept between the banner and what it avoids.
std::optional<ui::Rect> placeBanner(glm::vec2 screen, glm::vec2 size, glm::vec2 anchor,
                                    const std::vector<ui::Rect>& keepOut, float gap = 8);

}  // namespace cb
