/*
 * Turns a string into glyph pens in two passes. The first splits the text into lines whose glyph
 * positions start at 0; the second, once the size of the whole block is known, moves each line and
 * its baseline into the rectangle. A line's visible width leaves out trailing spaces, while its
 * end keeps them for the caret. Nothing is kept between calls.
 */
#include "engine/ui/text_layout.hpp"

#include <algorithm>

#include "engine/ui/font.hpp"

namespace cb::ui {

namespace {

struct LineGlyph {
  char32_t cp;
  float x;  // pen from the line's start
  float advance;
};

struct Line {
  std::vector<LineGlyph> glyphs;
  float end = 0;  // pen after the last character, trailing spaces included
  // Width as seen: up to the end of the last glyph that is not a space.
  float width() const {
    for (auto it = glyphs.rbegin(); it != glyphs.rend(); ++it)
      if (it->cp != U' ') return it->x + it->advance;
    return 0;
  }
};

bool isSpace(char32_t c) { return c == U' ' || c == U'\t'; }

}  // namespace

TextLayout layoutText(std::u32string_view text, const TextSettings& s) {
  TextLayout out;
  if (!s.font || s.fontSize <= 0) return out;
  const Font& font = *s.font;
  const float size = s.fontSize;
  const float maxWidth = s.rect.size.x;

  // Starting with one line means empty text still yields a line count of 1 and a caret.
  std::vector<Line> lines(1);
  char32_t prev = 0;
  for (char32_t cp : text) {
    if (cp == U'\r') continue;
    if (cp == U'\n') {
      lines.emplace_back();
      prev = 0;
      continue;
    }
    if (cp == U'\t') cp = U' ';
    Line* line = &lines.back();
    float kern = prev ? font.kerning(prev, cp, size) : 0;
    float advance = font.advance(cp, size);
    float x = line->end + kern;
    // Spaces never cause a wrap; they hang past the edge. A line that is still empty takes its
    // letter however wide, so every line makes progress.
    if (s.wrap && !isSpace(cp) && !line->glyphs.empty() && x + advance > maxWidth + 0.01f) {
      // Break after the last space of the line; without one, break before this letter.
      auto lastSpace = std::find_if(line->glyphs.rbegin(), line->glyphs.rend(),
                                    [](const LineGlyph& g) { return isSpace(g.cp); });
      Line next;
      if (lastSpace != line->glyphs.rend()) {
        // base() of the reverse iterator is the glyph after the space. With advances of 10 and a
        // width of 45, "ab cd" breaks at d: c moves from 30 to 0, the new line ends at 10 and d
        // goes there.
        auto firstMoved = lastSpace.base();
        float shift = firstMoved != line->glyphs.end() ? firstMoved->x : 0;
        for (auto it = firstMoved; it != line->glyphs.end(); ++it)
          next.glyphs.push_back({it->cp, it->x - shift, it->advance});
        next.end = line->end - shift;
        line->glyphs.erase(firstMoved, line->glyphs.end());
        line->end = line->glyphs.empty() ? 0 : line->glyphs.back().x + line->glyphs.back().advance;
      }
      lines.push_back(std::move(next));
      line = &lines.back();
      // Kerning against the previous letter is dropped when this letter opens the line.
      x = line->glyphs.empty() ? 0 : line->end + kern;
    }
    line->glyphs.push_back({cp, x, advance});
    line->end = x + advance;
    prev = cp;
  }

  const float ascent = font.ascent(size);
  const float descent = font.descent(size);
  const float lineStep = font.lineHeight(size) * s.lineSpacing;
  const int n = static_cast<int>(lines.size());
  // Line steps lie between baselines, so n lines have n - 1: ascent 24, descent -6, step 36 and 3
  // lines give 30 + 72 = 102.
  const float blockHeight = (ascent - descent) + lineStep * static_cast<float>(n - 1);
  float blockWidth = 0;
  for (auto& l : lines) blockWidth = std::max(blockWidth, l.width());

  // The enum runs row by row, three to a row: MiddleRight is 5, so column 2 and row 1.
  const int col = static_cast<int>(s.align) % 3;  // 0 left, 1 centre, 2 right
  const int row = static_cast<int>(s.align) / 3;  // 0 upper, 1 middle, 2 lower
  const Rect& r = s.rect;
  float top = row == 0   ? r.max().y
              : row == 1 ? r.centre().y + blockHeight * 0.5f
                         : r.min.y + blockHeight;

  out.lineCount = n;
  out.blockSize = {blockWidth, blockHeight};
  out.ascent = ascent;
  out.descent = descent;
  for (int i = 0; i < n; ++i) {
    const Line& l = lines[static_cast<std::size_t>(i)];
    float w = l.width();
    float left = col == 0 ? r.min.x : col == 1 ? r.centre().x - w * 0.5f : r.max().x - w;
    float baseline = top - ascent - lineStep * static_cast<float>(i);
    for (const auto& g : l.glyphs)
      if (!isSpace(g.cp)) out.glyphs.push_back({g.cp, {left + g.x, baseline}, i});
    if (i == n - 1) out.caret = {left + l.end, baseline};
  }
  return out;
}

}  // namespace cb::ui
