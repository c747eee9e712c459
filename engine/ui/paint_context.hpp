#pragma once
// What a graphic paints with: the frame's draw list, its own laid-out rectangle, the clip of the
// masks above it and the opacity of the canvas groups above it. Geometry is given in the element's
// local units (y up) and lands in the list in window pixels.
//
// Texture coordinates in the draw list put (0, 0) at the top left of the image (its first row).

#include <glm/glm.hpp>
#include <memory>

#include "engine/render/draw_list_2d.hpp"
#include "engine/ui/rect.hpp"

namespace cb::ui {

class RectTransform;

using TexturePtr = std::shared_ptr<const cb::Image>;

// A piece of a graphic: a local rectangle and the part of the image on it (uvMin top left).
struct UvQuad {
  Rect local;
  glm::vec2 uvMin{0};
  glm::vec2 uvMax{1};
};

struct PaintContext {
  DrawList2D& list;
  const RectTransform& rect;
  glm::ivec4 clip{0, 0, -1, -1};
  float alpha = 1;        // product of the canvas groups above
  float canvasScale = 1;  // pixels per canvas unit
  double realTime = 0;    // seconds, unscaled (caret blinking)

  // `whiteUv`: an opaque white texel of the image, when it has one (see DrawCommand2D).
  void quad(const UvQuad& q, glm::vec4 color, const TexturePtr& image, bool alphaOnly = false,
            glm::vec2 whiteUv = {-1, -1});
  // Four local points (clockwise as seen, from any corner) and their texture coordinates.
  void polygon(const glm::vec2 (&local)[4], const glm::vec2 (&uv)[4], glm::vec4 color,
               const TexturePtr& image);
  // The colour with the groups' opacity applied.
  glm::vec4 faded(glm::vec4 color) const { return {color.r, color.g, color.b, color.a * alpha}; }
};

// The nine pieces of a rectangle whose corners keep their size: `border` (left, bottom, right,
// top) in local units and `uvBorder` the same edges as fractions of the image.
void nineSlice(const Rect& r, glm::vec4 border, glm::vec4 uvBorder, UvQuad (&out)[9]);

// Cuts a piece down to the part inside `keep`, its texture coordinates in step; false when
// nothing is left.
bool clipQuad(UvQuad& q, const Rect& keep);

}  // namespace cb::ui
