/*
 * Paints a picture or plain rectangle as quads, the shadow first and the body over it. paint()
 * settles the rectangle, splits it into one piece or nine with texture coordinates from 0 to 1,
 * cuts the pieces to the filled part and maps them to where the picture lies, in the shared atlas
 * or in its own image. A partial radial fill leaves that path early and is drawn as triangles
 * around the centre.
 */
#include "engine/ui/image.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/rect_transform.hpp"
#include "engine/ui/rounded_rect.hpp"
#include "engine/ui/ui_atlas.hpp"

namespace cb::ui {

namespace {

// Where a graphic's texture coordinates 0..1 land: in the shared atlas when the picture is
// small enough to be placed there, else in the picture itself.
struct Placed {
  TexturePtr image;
  glm::vec2 lo{0}, hi{1};
  // Negative means that no white texel is known.
  glm::vec2 whiteUv{-1, -1};
  const AtlasImage* content = nullptr;  // the picture's place, when in the atlas
  glm::vec2 uv(glm::vec2 p) const { return lo + p * (hi - lo); }
};

// The picture is placed before the atlas image is asked for, so that image and coordinates both
// describe the atlas as it stands after placing.
Placed placed(const TexturePtr& texture) {
  UiAtlas& atlas = UiAtlas::get();
  const AtlasImage* where = atlas.place(texture);
  if (!where) return {texture};
  return {atlas.image(), atlas.uv(where->box, glm::vec2(0)), atlas.uv(where->box, glm::vec2(1)),
          atlas.whiteUv(), where};
}

}  // namespace

void Image::describe(Fields& f) {
  Graphic::describe(f);
  f.field("type", type);
  f.field("fillMethod", fillMethod);
  f.field("fillOrigin", fillOrigin);
  f.field("fillAmount", fillAmount);
  f.field("fillClockwise", fillClockwise);
  f.field("preserveAspect", preserveAspect);
  f.field("border", border);
  f.field("cornerRadius", cornerRadius);
  f.field("shadow", shadow);
  f.field("shadowColor", shadowColor);
  f.field("shadowOffset", shadowOffset);
  f.field("shadowSoftness", shadowSoftness);
}

void Image::operations(Operations& ops) { ops.add("setFillAmount", &Image::setFillAmount); }

void Image::paint(PaintContext& ctx) {
  Rect r = ctx.rect.rect();
  if (preserveAspect && texture && texture->width > 0 && texture->height > 0 && !r.empty()) {
    float aspect = static_cast<float>(texture->width) / static_cast<float>(texture->height);
    // The side that would overflow is reduced: a 200 by 100 texture in a 300 by 100 rectangle
    // becomes 200 by 100, with 50 left free on each side. Shadow and fill then use this fitted
    // rectangle.
    glm::vec2 fitted = r.size.x / r.size.y > aspect ? glm::vec2(r.size.y * aspect, r.size.y)
                                                    : glm::vec2(r.size.x, r.size.x / aspect);
    r = {r.centre() - fitted * 0.5f, fitted};
  }
  if (r.empty()) return;

  const bool filled = type == ImageType::Filled;
  const float amount = filled ? std::clamp(fillAmount, 0.0f, 1.0f) : 1.0f;
  const bool radial = filled && fillMethod == FillMethod::Radial360;
  // At most half the shorter side, so opposite corners cannot overlap: a radius of 30 on a 100 by
  // 40 rectangle becomes 20.
  const float radius = texture ? 0.0f : std::min(cornerRadius, std::min(r.size.x, r.size.y) * 0.5f);

  // Drawn before the amount is checked, so an empty bar still casts the shadow of the whole
  // rectangle.
  if (shadow) paintShadow(ctx, r, radius);
  if (amount <= 0) return;
  // A full radial fill needs no triangles and goes on as a quad. It stays square-cornered below,
  // as the partial one is, so its shape does not change on reaching 1.
  if (radial && amount < 1) {
    paintRadial(ctx, r, amount);
    return;
  }

  TexturePtr image = texture;
  glm::vec2 whiteUv{-1, -1};
  Placed where = placed(texture);
  std::vector<UvQuad> pieces;
  UvQuad nine[9];
  bool plainCross = false;  // the slices between the corners draw as plain colour
  if (radius > 0 && !radial) {
    // Made at the radius in window pixels, so corners are not stretched: 8 units at a scale of 2.5
    // ask for 20 pixels.
    auto tex =
        roundedRectTexture(std::max(1, static_cast<int>(std::lround(radius * ctx.canvasScale))));
    float uvBorder = static_cast<float>(tex.border) / static_cast<float>(tex.size);
    nineSlice(r, glm::vec4(radius), glm::vec4(uvBorder), nine);
    pieces.assign(std::begin(nine), std::end(nine));
    where = {tex.image, tex.uvMin, tex.uvMax, tex.whiteUv};
    plainCross = tex.solidCross;
  } else if (type == ImageType::Sliced && texture && texture->width > 0 && texture->height > 0 &&
             glm::any(glm::greaterThan(border, glm::vec4(0)))) {
    glm::vec2 texSize{static_cast<float>(texture->width), static_cast<float>(texture->height)};
    // With the order left, bottom, right, top, repeating width and height divides each side by its
    // own dimension: a left border of 16 in a 64 texel wide texture is 0.25.
    nineSlice(r, border, border / glm::vec4(texSize, texSize), nine);
    pieces.assign(std::begin(nine), std::end(nine));
  } else {
    pieces.push_back({r, {0, 0}, {1, 1}});
  }
  image = where.image;
  whiteUv = where.whiteUv;

  // The fill cuts the picture instead of squeezing it. For x from 0 to 200 and an amount of 0.25,
  // 50 units are kept: 0 to 50, or 150 to 200 with origin 1.
  Rect keep = r;
  if (filled && !radial) {
    int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
    float length = r.size[axis] * amount;
    keep.size[axis] = length;
    if (fillOrigin == 1) keep.min[axis] = r.max()[axis] - length;
  }
  // A whole picture on one quad draws nothing beyond its visible texels: the quad stops there.
  if (pieces.size() == 1 && where.content) {
    // The content bounds count from the top, the rectangle from the bottom: a lower bound of 0.75
    // means the lowest quarter is empty, so the visible part starts 0.25 of the height up.
    glm::vec2 lo = where.content->contentMin, hi = where.content->contentMax;
    Rect visible{{r.min.x + lo.x * r.size.x, r.min.y + (1 - hi.y) * r.size.y},
                 {(hi.x - lo.x) * r.size.x, (hi.y - lo.y) * r.size.y}};
    keep = intersect(keep, visible);
  }
  glm::vec4 c = drawColor();
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    UvQuad q = pieces[i];
    if (!clipQuad(q, keep)) continue;
    q.uvMin = where.uv(q.uvMin);
    q.uvMax = where.uv(q.uvMax);
    // nineSlice counts row by row, so 0, 2, 6 and 8 are the corners, the odd pieces the sides and
    // 4 the middle. Skipped pieces must still advance i, or this test would pick the wrong ones.
    if (plainCross && (i % 2 == 1 || i == 4)) q.uvMin = q.uvMax = whiteUv;
    ctx.quad(q, c, image, false, whiteUv);
  }
}

void Image::paintShadow(PaintContext& ctx, const Rect& r, float radius) {
  float soft = std::max(0.0f, shadowSoftness);
  int radiusPx = static_cast<int>(std::lround(radius * ctx.canvasScale));
  int softPx = std::max(1, static_cast<int>(std::lround(soft * ctx.canvasScale)));
  auto tex = roundedRectTexture(radiusPx, softPx);
  // The texture's shape edge sits `softness` inside its own edge: grow the rectangle to match.
  float spread = static_cast<float>(softPx) / ctx.canvasScale;
  Rect grown{r.min + shadowOffset - glm::vec2(spread), r.size + glm::vec2(2 * spread)};
  float borderUnits = static_cast<float>(tex.border) / ctx.canvasScale;
  float uvBorder = static_cast<float>(tex.border) / static_cast<float>(tex.size);
  UvQuad nine[9];
  nineSlice(grown, glm::vec4(borderUnits), glm::vec4(uvBorder), nine);
  glm::vec4 c = shadowColor;
  // The shadow fades with the image but keeps its own colour: 0.35 under a half-transparent image
  // becomes 0.175.
  c.a *= drawColor().a;
  for (auto& q : nine) {
    q.uvMin = tex.uv(q.uvMin);
    q.uvMax = tex.uv(q.uvMax);
    ctx.quad(q, c, tex.image, false, tex.whiteUv);
  }
}

// The swept part of the rectangle, as triangles from the centre that never cross a corner (the
// rectangle's edge is straight between corners). Angles are taken in the rectangle's 0..1 space.
void Image::paintRadial(PaintContext& ctx, const Rect& r, float amount) {
  // Degrees counter-clockwise from the right with y up, in the order of fillOrigin: bottom, right,
  // top, left.
  static constexpr float kStart[] = {-90, 0, 90, 180};
  float start = kStart[std::clamp(fillOrigin, 0, 3)];
  float sweep = amount * 360;
  // Clockwise means falling angles, so the sweep ends at start. From the top (90) with an amount
  // of 0.25 it covers 0 to 90, the upper right quarter.
  float lo = fillClockwise ? start - sweep : start;
  float hi = lo + sweep;
  std::vector<float> cuts{lo};
  // Corners lie at 45 plus multiples of 90. A sweep from 0 to 90 is cut at 45 and gives two
  // triangles; a corner equal to lo is left out, as it would add an empty one.
  for (float corner = std::ceil((lo - 45) / 90) * 90 + 45; corner < hi; corner += 90)
    if (corner > lo) cuts.push_back(corner);
  cuts.push_back(hi);

  auto edgePoint = [](float degrees) {
    float a = glm::radians(degrees);
    glm::vec2 d{std::cos(a), std::sin(a)};
    // Stretches the direction until its larger component is 0.5, which puts the point on the edge
    // of the unit square: 0 degrees gives (1, 0.5) and 45 degrees (1, 1).
    return glm::vec2(0.5f) + d * (0.5f / std::max(std::abs(d.x), std::abs(d.y)));
  };
  auto local = [&](glm::vec2 n) { return r.min + n * r.size; };
  auto uv = [](glm::vec2 n) { return glm::vec2(n.x, 1 - n.y); };
  const Placed where = placed(texture);
  glm::vec4 c = drawColor();
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    glm::vec2 centre{0.5f}, a = edgePoint(cuts[i]), b = edgePoint(cuts[i + 1]);
    // Centre, then the later angle, then the earlier: clockwise as seen.
    glm::vec2 pts[4] = {local(centre), local(b), local(a), local(a)};
    glm::vec2 uvs[4] = {where.uv(uv(centre)), where.uv(uv(b)), where.uv(uv(a)), where.uv(uv(a))};
    ctx.polygon(pts, uvs, c, where.image);
  }
}

}  // namespace cb::ui
