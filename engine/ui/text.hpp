#pragma once
// A text label: a UTF-8 string in the system sans (regular or bold) at a font size in canvas
// units, aligned nine ways in its rectangle, wrapped at its width, optionally shrunk or grown to
// fit (bestFit, between minSize and maxSize). Glyphs come from an atlas rasterised at the size the
// text has on screen, so labels stay crisp on every phone.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/graphic.hpp"
#include "engine/ui/text_layout.hpp"

namespace cb::ui {

class Font;
class GlyphAtlas;

class Text : public Graphic {
 public:
  std::string text;
  int fontSize = 32;
  bool bold = false;
  TextAlign alignment = TextAlign::UpperLeft;
  bool wrap = true;
  float lineSpacing = 1;
  bool bestFit = false;
  int minSize = 10;
  int maxSize = 40;

  void describe(Fields& f) override;
  void operations(Operations& ops) override;
  void paint(PaintContext& ctx) override;

  void setText(std::string value) { text = std::move(value); }
  // Lines and pens for the current rectangle (laid out again only when something changed).
  const TextLayout& layout();
  // The font size used: fontSize, or the best fit.
  int resolvedFontSize();
  Font* font() const;

  // An input field's caret at the end of the text; drawn only while `visible`.
  void setCaret(bool visible, glm::vec4 color = glm::vec4(0, 0, 0, 1), float width = 2) {
    caretVisible_ = visible, caretColor_ = color, caretWidth_ = width;
  }
  bool caretVisible() const { return caretVisible_; }

 private:
  struct Key {
    std::string text;
    int fontSize, minSize, maxSize;
    bool bold, wrap, bestFit;
    TextAlign alignment;
    float lineSpacing;
    Rect rect;
    bool operator==(const Key&) const = default;
  };
  bool laidOutFor(const Key& k, const Rect& rect) const;
  void makeMesh(const PaintContext& ctx, const TextLayout& l, GlyphAtlas& atlas, int pixels);

  // The glyph quads of the last paint in window pixels, kept while the layout, the element's
  // place on screen and the atlas stay the same.
  struct GlyphQuad {
    glm::vec2 corners[4];
    glm::vec2 uvs[4];
  };
  struct Mesh {
    std::uint64_t layoutGeneration = 0, rectVersion = 0;
    int pixels = 0;
    std::shared_ptr<cb::Image> atlas;
    glm::vec2 whiteUv{-1};
    std::vector<GlyphQuad> quads;
  };

  TextLayout layout_;
  Key laidOutFor_{};
  bool laidOut_ = false;
  std::uint64_t layoutGeneration_ = 0;
  Mesh mesh_;
  int usedSize_ = 0;
  bool caretVisible_ = false;
  glm::vec4 caretColor_{0, 0, 0, 1};
  float caretWidth_ = 2;
};

}  // namespace cb::ui
