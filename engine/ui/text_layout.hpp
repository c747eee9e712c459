#pragma once
// Lines and pen positions of a text in a rectangle: words wrap at spaces (a word wider than the
// rectangle breaks between letters), "\n" breaks a line, each line is placed by the horizontal
// part of the alignment and the block of lines by the vertical part. Works in canvas units, y up,
// from the face's metrics alone; drawing puts the atlas glyphs at these pens.

#include <string_view>
#include <vector>

#include "engine/ui/rect.hpp"

namespace cb::ui {

class Font;

enum class TextAlign {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

struct TextSettings {
  const Font* font = nullptr;
  float fontSize = 32;
  Rect rect;  // local units, y up
  TextAlign align = TextAlign::UpperLeft;
  bool wrap = true;
  float lineSpacing = 1;  // times the face's line height
};

struct PlacedGlyph {
  char32_t codepoint = 0;
  glm::vec2 pen{0};  // on the baseline, local units, y up
  int line = 0;
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;  // spaces and line breaks are not listed
  int lineCount = 0;
  glm::vec2 blockSize{0};         // widest line, height of all lines
  glm::vec2 caret{0};             // pen after the last character, on the last baseline
  float ascent = 0, descent = 0;  // of the face at this size, for the caret's height

  // Whether the block fits the rectangle it was laid out in.
  bool fits(const Rect& rect) const {
    return blockSize.x <= rect.size.x + 0.01f && blockSize.y <= rect.size.y + 0.01f;
  }
};

TextLayout layoutText(std::u32string_view text, const TextSettings& settings);

}  // namespace cb::ui
