/*
 * Paints the element as one quad, turning uvRect's y-up span into v-down: y 0, height 0.25 gives v
 * 0.75 to 1.
 */
#include "engine/ui/raw_image.hpp"

#include "engine/ui/rect_transform.hpp"

namespace cb::ui {

void RawImage::describe(Fields& f) {
  Graphic::describe(f);
  f.field("uvRect", uvRect);
}

void RawImage::paint(PaintContext& ctx) {
  UvQuad q{
      ctx.rect.rect(), {uvRect.x, 1 - (uvRect.y + uvRect.w)}, {uvRect.x + uvRect.z, 1 - uvRect.y}};
  ctx.quad(q, drawColor(), texture);
}

}  // namespace cb::ui
