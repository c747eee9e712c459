#include "engine/ui/text.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/font.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_atlas.hpp"
#include "engine/ui/utf8.hpp"

namespace cb::ui {

void Text::describe(Fields& f) {
  Graphic::describe(f);
  f.field("text", text);
  f.field("fontSize", fontSize);
  f.field("bold", bold);
  f.field("alignment", alignment);
  f.field("wrap", wrap);
  f.field("lineSpacing", lineSpacing);
  f.field("bestFit", bestFit);
  f.field("minSize", minSize);
  f.field("maxSize", maxSize);
}

void Text::operations(Operations& ops) { ops.add("setText", &Text::setText); }

Font* Text::font() const { return Fonts::get().face(bold); }

// Field by field, so that the string is not copied once a frame to find it unchanged.
bool Text::laidOutFor(const Key& k, const Rect& rect) const {
  return k.fontSize == fontSize && k.minSize == minSize && k.maxSize == maxSize && k.bold == bold &&
         k.wrap == wrap && k.bestFit == bestFit && k.alignment == alignment &&
         k.lineSpacing == lineSpacing && k.rect == rect && k.text == text;
}

const TextLayout& Text::layout() {
  RectTransform* rt = rectTransform();
  const Rect rect = rt ? rt->rect() : Rect{};
  if (laidOut_ && laidOutFor(laidOutFor_, rect)) return layout_;
  laidOut_ = true;
  ++layoutGeneration_;
  laidOutFor_ = {text, fontSize, minSize,   maxSize,     bold,
                 wrap, bestFit,  alignment, lineSpacing, rect};
  const Key& k = laidOutFor_;
  std::u32string chars;
  for (char32_t c : decodeUtf8(text)) chars.push_back(c);
  TextSettings s{font(), static_cast<float>(fontSize), k.rect, alignment, wrap, lineSpacing};
  usedSize_ = fontSize;
  if (bestFit && s.font) {
    // The largest size that fits; the smallest allowed one when none does.
    int lo = std::max(1, std::min(minSize, maxSize)), hi = std::max(lo, maxSize);
    int best = lo;
    while (lo <= hi) {
      int mid = (lo + hi) / 2;
      s.fontSize = static_cast<float>(mid);
      if (layoutText(chars, s).fits(k.rect)) {
        best = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    usedSize_ = best;
  }
  s.fontSize = static_cast<float>(usedSize_);
  layout_ = layoutText(chars, s);
  return layout_;
}

int Text::resolvedFontSize() {
  layout();
  return usedSize_;
}

void Text::paint(PaintContext& ctx) {
  const TextLayout& l = layout();
  Font* face = font();
  if (!face || usedSize_ <= 0) return;
  const float size = static_cast<float>(usedSize_);
  const int pixels = std::max(1, static_cast<int>(std::lround(size * ctx.canvasScale)));
  GlyphAtlas& atlas = face->atlas(pixels);
  const glm::vec4 c = ctx.faded(drawColor());
  if (mesh_.layoutGeneration != layoutGeneration_ ||
      mesh_.rectVersion != ctx.rect.layoutVersion() || mesh_.pixels != pixels ||
      mesh_.atlas != atlas.image())
    makeMesh(ctx, l, atlas, pixels);
  // White glyphs with coverage in alpha: the plain textured draw is the glyph, and shares its
  // call with the panels and icons of the same atlas.
  for (const GlyphQuad& q : mesh_.quads)
    ctx.list.quad(q.corners, q.uvs, c, mesh_.atlas, ctx.clip, false, mesh_.whiteUv);
  if (caretVisible_) {
    Rect caret{{l.caret.x, l.caret.y + l.descent}, {caretWidth_, l.ascent - l.descent}};
    ctx.quad({caret}, caretColor_, nullptr);
  }
}

void Text::makeMesh(const PaintContext& ctx, const TextLayout& l, GlyphAtlas& atlas, int pixels) {
  const float size = static_cast<float>(usedSize_);
  // Rasterise first: a glyph added later could grow the atlas, or start it over, under quads
  // already made.
  for (std::uint64_t generation = 0; generation != UiAtlas::get().generation();) {
    generation = UiAtlas::get().generation();
    for (const auto& g : l.glyphs) atlas.glyph(g.codepoint);
  }
  mesh_.layoutGeneration = layoutGeneration_;
  mesh_.rectVersion = ctx.rect.layoutVersion();
  mesh_.pixels = pixels;
  mesh_.atlas = atlas.image();
  mesh_.whiteUv = atlas.whiteUv();
  mesh_.quads.clear();
  const TexturePtr& texture = mesh_.atlas;
  const glm::vec2 texSize{static_cast<float>(texture->width), static_cast<float>(texture->height)};
  const float unitsPerTexel = size / static_cast<float>(pixels);
  const glm::vec2 pixelScale = ctx.rect.pixelScale();
  // Unrotated and unscaled text lands on whole pixels, one texel to a pixel.
  const bool snap = ctx.rect.axisAligned() && std::abs(pixelScale.x * unitsPerTexel - 1) < 0.02f &&
                    std::abs(pixelScale.y * unitsPerTexel - 1) < 0.02f;
  for (const auto& g : l.glyphs) {
    const AtlasGlyph& a = atlas.glyph(g.codepoint);
    if (a.width <= 0) continue;
    // Drawn texel for pixel, every pixel samples its own texel only: the glyph's empty padding
    // would draw nothing and is left out. Scaled glyphs keep it for filtering.
    const int pad = snap ? a.padding : 0;
    glm::vec2 uvMin = glm::vec2(a.x + pad, a.y + pad) / texSize;
    glm::vec2 uvMax = glm::vec2(a.x + a.width - pad, a.y + a.height - pad) / texSize;
    GlyphQuad& q = mesh_.quads.emplace_back();
    glm::vec2(&uvs)[4] = q.uvs;
    uvs[0] = uvMin, uvs[1] = {uvMax.x, uvMin.y}, uvs[2] = uvMax, uvs[3] = {uvMin.x, uvMax.y};
    glm::vec2 topLeft = g.pen + glm::vec2(a.offsetX, -a.offsetY) * unitsPerTexel;
    glm::vec2(&corners)[4] = q.corners;
    if (snap) {
      glm::vec2 p =
          glm::round(ctx.rect.localToScreen(topLeft)) + glm::vec2(static_cast<float>(pad));
      glm::vec2 sz{static_cast<float>(a.width - 2 * pad), static_cast<float>(a.height - 2 * pad)};
      corners[0] = p, corners[1] = p + glm::vec2(sz.x, 0), corners[2] = p + sz,
      corners[3] = p + glm::vec2(0, sz.y);
    } else {
      glm::vec2 sz = glm::vec2(a.width, a.height) * unitsPerTexel;
      corners[0] = ctx.rect.localToScreen(topLeft);
      corners[1] = ctx.rect.localToScreen(topLeft + glm::vec2(sz.x, 0));
      corners[2] = ctx.rect.localToScreen(topLeft + glm::vec2(sz.x, -sz.y));
      corners[3] = ctx.rect.localToScreen(topLeft + glm::vec2(0, -sz.y));
    }
  }
}

}  // namespace cb::ui
