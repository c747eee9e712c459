#pragma once
// Turns the UI's draw list, built in painting order, into as few draw calls and covered pixels as
// give the very same picture.
//
// Order only matters where two quads share a pixel, so a quad may move back to an earlier draw
// call of the same texture, clip and kind as long as nothing drawn in between touches its pixel
// box. Small plain-colour quads join a textured call by sampling its opaque white texel (the
// command's whiteUv), which draws the same colour as no texture; large ones keep untextured calls,
// which the overlay fills without fetching texels. A quad wholly inside its clip loses the
// clip (the scissor would cut nothing); a quad wholly outside it, off screen or fully transparent
// is dropped, and so is everything under a later opaque plain-colour rectangle filling the screen
// (it would be painted over exactly). A call whose quads are all plain colour (or the white texel)
// at full alpha is marked opaque: it draws the same without blending. Lists that are not quads of
// four vertices are left as they are.

#include <glm/glm.hpp>

#include "engine/render/draw_list_2d.hpp"

namespace cb::ui {

void optimiseDrawList(DrawList2D& list, glm::ivec2 screen);

}  // namespace cb::ui
