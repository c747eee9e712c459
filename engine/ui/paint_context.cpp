/*
 * Turns pieces given in an element's local units into quads in window pixels, with the groups'
 * opacity and the masks' clip applied. nineSlice and clipQuad prepare such pieces before they
 * reach quad(). All of it rests on one convention: local y grows upwards and texture v downwards,
 * so the top edge of a piece carries uvMin.y.
 */
#include "engine/ui/paint_context.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/rect_transform.hpp"

namespace cb::ui {

void PaintContext::quad(const UvQuad& q, glm::vec4 color, const TexturePtr& image, bool alphaOnly,
                        glm::vec2 whiteUv) {
  // nineSlice yields pieces without area where a border is 0; they end here.
  if (q.local.size.x <= 0 || q.local.size.y <= 0) return;
  glm::vec2 lo = q.local.min, hi = q.local.max();
  // Clockwise from the top left; the texture coordinates below must keep the same order.
  glm::vec2 corners[4] = {rect.localToScreen({lo.x, hi.y}), rect.localToScreen(hi),
                          rect.localToScreen({hi.x, lo.y}), rect.localToScreen(lo)};
  glm::vec2 uvs[4] = {q.uvMin, {q.uvMax.x, q.uvMin.y}, q.uvMax, {q.uvMin.x, q.uvMax.y}};
  list.quad(corners, uvs, faded(color), image, clip, alphaOnly, whiteUv);
}

void PaintContext::polygon(const glm::vec2 (&local)[4], const glm::vec2 (&uv)[4], glm::vec4 color,
                           const TexturePtr& image) {
  glm::vec2 corners[4];
  for (int i = 0; i < 4; ++i) corners[i] = rect.localToScreen(local[i]);
  list.quad(corners, uv, faded(color), image, clip, false);
}

void nineSlice(const Rect& r, glm::vec4 border, glm::vec4 uvBorder, UvQuad (&out)[9]) {
  // Borders larger than the rectangle shrink in proportion so the corners meet.
  glm::vec2 total{border.x + border.z, border.y + border.w};
  // Borders of 30 and 30 on a width of 40 shrink by 2/3 to 20 each, leaving the middle column
  // empty. The texture borders stay as they are, so the corner art is squeezed, not cropped.
  glm::vec2 shrink{total.x > r.size.x && total.x > 0 ? r.size.x / total.x : 1.0f,
                   total.y > r.size.y && total.y > 0 ? r.size.y / total.y : 1.0f};
  float xs[4] = {r.min.x, r.min.x + border.x * shrink.x, r.max().x - border.z * shrink.x,
                 r.max().x};
  float ys[4] = {r.min.y, r.min.y + border.y * shrink.y, r.max().y - border.w * shrink.y,
                 r.max().y};
  float us[4] = {0, uvBorder.x, 1 - uvBorder.z, 1};
  // Texture v grows downwards: the bottom of the rectangle is v = 1.
  float vs[4] = {1, 1 - uvBorder.y, uvBorder.w, 0};
  // Rows run from the bottom up and columns from left to right; Image::paint relies on this
  // numbering.
  int k = 0;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      UvQuad& q = out[k++];
      q.local = {{xs[col], ys[row]}, {xs[col + 1] - xs[col], ys[row + 1] - ys[row]}};
      q.uvMin = {us[col], vs[row + 1]};
      q.uvMax = {us[col + 1], vs[row]};
    }
}

// Keeping 25 to 75 of a piece 100 wide turns u from 0..1 into 0.25..0.75. When nothing is left, q
// stays unchanged.
bool clipQuad(UvQuad& q, const Rect& keep) {
  Rect cut = intersect(q.local, keep);
  if (cut.size.x <= 0 || cut.size.y <= 0) return false;
  glm::vec2 lo = q.local.min, size = q.local.size;
  auto uvAt = [&](glm::vec2 p) {
    glm::vec2 t = (p - lo) / glm::max(size, glm::vec2(1e-12f));
    // Local y up, texture v down: the rectangle's bottom is uvMax.y.
    return glm::vec2(glm::mix(q.uvMin.x, q.uvMax.x, t.x), glm::mix(q.uvMax.y, q.uvMin.y, t.y));
  };
  // Both corners are worked out before q is written, because uvAt still reads its old coordinates.
  glm::vec2 bottomLeft = uvAt(cut.min), topRight = uvAt(cut.max());
  q.local = cut;
  q.uvMin = {bottomLeft.x, topRight.y};
  q.uvMax = {topRight.x, bottomLeft.y};
  return true;
}

}  // namespace cb::ui
