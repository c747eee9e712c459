/*
 * Tests text layout and glyph drawing through a single label, 300x200 units, in a canvas whose
 * unit is one pixel at the starting screen size. Layout questions go to text_->layout(), which
 * answers without a frame; questions about pixels run a frame and then read ui.drawList(), whose
 * quads are turned back into rectangles. Glyphs live in the UiAtlas singleton, which outlasts each
 * test, so the atlas tests compare with a state they recorded or reset themselves.
 */
#include <cmath>
#include <sstream>

#include "engine/ui/font.hpp"
#include "engine/ui/ui_atlas.hpp"
#include "ui_fixture.hpp"

namespace uitest {
namespace {

// Every glyph quad of the draw list (the fixture draws nothing but its text), in screen pixels.
std::vector<ui::Rect> glyphQuads(const cb::DrawList2D& list) {
  std::vector<ui::Rect> out;
  for (const auto& c : list.commands) {
    for (std::uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; i += 6)
      out.push_back(quadBounds(list, list.indices[i], 4));
  }
  return out;
}

// An empty list gives a hugely negative size, so a missing glyph shows up as failed position
// checks.
ui::Rect boundsOf(const std::vector<ui::Rect>& quads) {
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (const auto& q : quads) lo = glm::min(lo, q.min), hi = glm::max(hi, q.max());
  return {lo, hi - lo};
}

class TextTest : public UiTest {
 protected:
  void SetUp() override {
    build([](cb::Scene& s) {
      element(s, canvas(s, "Canvas"), "Label", {.size = {300, 200}}).add<ui::Text>();
    });
    text_ = &get<ui::Text>("/Canvas/Label");
    // A fatal failure in SetUp skips the test body, so the tests can use the font without checking
    // it.
    ASSERT_NE(text_->font(), nullptr) << "the system sans must be installed";
  }
  ui::Rect rect() { return get<ui::RectTransform>("/Canvas/Label").screenRect(); }
  ui::Text* text_ = nullptr;
};

TEST_F(TextTest, WrapsAtWordsAndEveryGlyphStaysInTheRect) {
  const std::string words = "the quick brown fox jumps over the lazy dog";
  text_->text = words;
  frame();
  const ui::TextLayout& layout = text_->layout();
  EXPECT_GE(layout.lineCount, 2);
  auto quads = glyphQuads(ui.drawList());
  EXPECT_EQ(quads.size(), 35u);  // letters only
  ui::Rect r = rect();
  for (const auto& q : quads) {
    EXPECT_GE(q.min.x, r.min.x - 2);
    EXPECT_LE(q.max().x, r.max().x + 2);
    EXPECT_GE(q.min.y, r.min.y - 2);
    EXPECT_LE(q.max().y, r.max().y + 2);
  }
  // Lines break between words: each line's letters are whole words of the text.
  std::vector<std::string> lines(static_cast<std::size_t>(layout.lineCount));
  for (const auto& g : layout.glyphs)
    lines[static_cast<std::size_t>(g.line)] += static_cast<char>(g.codepoint);
  // The expected breaks are worked out separately and compared with the layout's. The size 32 used
  // for measuring has to equal the label's font size, which this test leaves at its default.
  std::vector<std::string> expectedLines;
  {
    // The same words, greedily filled to the rectangle's width by the face's own advances.
    ui::Font* font = text_->font();
    std::string line, word;
    std::istringstream in(words);
    auto width = [&](const std::string& s) {
      float w = 0;
      // Kerning belongs to a pair, so it is added from the second character on.
      for (std::size_t i = 0; i < s.size(); ++i)
        w += font->advance(s[i], 32) + (i ? font->kerning(s[i - 1], s[i], 32) : 0);
      return w;
    };
    while (in >> word) {
      std::string candidate = line.empty() ? word : line + " " + word;
      // A word goes to the next line only when the width exceeds 300; an exact fit stays. The
      // check for an empty line lets an overlong first word keep a line of its own.
      if (!line.empty() && width(candidate) > 300) {
        expectedLines.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
    }
    // The loop stores a line only when the following word overflows it, so the last one is added
    // here.
    expectedLines.push_back(line);
  }
  ASSERT_EQ(lines.size(), expectedLines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The layout's glyphs hold no spaces, so they are dropped from the expected line too.
    std::string e;
    for (char c : expectedLines[i])
      if (c != ' ') e += c;
    EXPECT_EQ(lines[i], e) << "line " << i;
  }
}

TEST_F(TextTest, AlignmentPlacesTheLineNineWays) {
  text_->text = "Hg";
  std::vector<ui::Rect> at(9);
  // Depends on the enum's order: value = row * 3 + column, with rows from upper to lower and
  // columns from left to right. Value 5 is therefore the middle row, right-aligned.
  for (int a = 0; a < 9; ++a) {
    text_->alignment = static_cast<ui::TextAlign>(a);
    frame();
    at[static_cast<std::size_t>(a)] = boundsOf(glyphQuads(ui.drawList()));
  }
  ui::Rect r = rect();
  for (int row = 0; row < 3; ++row) {
    const ui::Rect &left = at[row * 3], &middle = at[row * 3 + 1], &right = at[row * 3 + 2];
    EXPECT_NEAR(left.min.x, r.min.x, 4) << "row " << row;
    EXPECT_NEAR(right.max().x, r.max().x, 4) << "row " << row;
    EXPECT_NEAR(middle.centre().x, r.centre().x, 2) << "row " << row;
  }
  for (int col = 0; col < 3; ++col) {
    const ui::Rect &upper = at[col], &middle = at[3 + col], &lower = at[6 + col];
    // The capital sits a little under the ascent line; the descender reaches the descent line.
    EXPECT_GE(upper.min.y, r.min.y - 1) << "column " << col;
    EXPECT_LE(upper.min.y, r.min.y + 10) << "column " << col;
    EXPECT_NEAR(lower.max().y, r.max().y, 4) << "column " << col;
    // Compared with the mean of the upper and lower rows rather than the rectangle's centre, since
    // the visible ink need not be centred within the line's height.
    EXPECT_NEAR(middle.centre().y, (upper.centre().y + lower.centre().y) / 2, 1.5f)
        << "column " << col;
  }
}

TEST_F(TextTest, LineBreaksAndNoWrap) {
  text_->text = "one\ntwo";
  // Read with no frame in between, so layout() has to notice the new text by itself.
  EXPECT_EQ(text_->layout().lineCount, 2);
  text_->text = "a line far too long for a rectangle three hundred wide";
  text_->wrap = false;
  EXPECT_EQ(text_->layout().lineCount, 1);
  EXPECT_GT(text_->layout().blockSize.x, 300);
}

TEST_F(TextTest, GlyphsAreRasterisedAtTheScreenSizeOnWholePixels) {
  text_->text = "H";
  frame();
  // A baseHeight of 0 skips the height comparison, for the first call, which has nothing to
  // compare with. A failed ASSERT leaves only this lambda; the test goes on.
  auto check = [&](float expectedHeightRatio, float baseHeight) {
    const auto& list = ui.drawList();
    ASSERT_EQ(list.commands.size(), 1u);
    const auto& cmd = list.commands[0];
    ASSERT_NE(cmd.image, nullptr);
    EXPECT_EQ(cmd.image, ui::UiAtlas::get().image());  // glyphs share the UI's atlas
    ui::Rect q = quadBounds(list, 0, 4);
    for (int i = 0; i < 4; ++i) {
      glm::vec2 p = list.vertices[static_cast<std::size_t>(i)].position;
      EXPECT_EQ(p, glm::round(p));
    }
    // One texel to one pixel.
    glm::vec2 texels = (list.vertices[2].uv - list.vertices[0].uv) *
                       glm::vec2(cmd.image->width, cmd.image->height);
    // Vertices 0 and 2 are opposite corners, so their uv difference times the atlas size is the
    // glyph's size in texels. Equal to the quad's size in pixels, it means the glyph is not
    // stretched.
    EXPECT_NEAR(texels.x, q.size.x, 1e-3f);
    EXPECT_NEAR(texels.y, q.size.y, 1e-3f);
    if (baseHeight > 0) {
      // The two sizes are rasterised separately, so the height need not be exactly 1.5 times the
      // first; 2 px of slack covers that.
      EXPECT_NEAR(q.size.y, baseHeight * expectedHeightRatio, 2.0f);
    }
  };
  float h720 = 0;
  {
    const auto& list = ui.drawList();
    ASSERT_FALSE(list.vertices.empty());
    h720 = quadBounds(list, 0, 4).size.y;
  }
  check(1, 0);
  // Copied by value, because the draw list is filled again after the resize.
  const glm::vec2 small = ui.drawList().vertices[0].uv;
  ui.setScreenSize({1920, 1080});
  frame();
  check(1.5f, h720);
  EXPECT_NE(ui.drawList().vertices[0].uv, small);  // a glyph of its own, rasterised at 48 px
}

// Headless, nothing asks for the draw list: frames lay the text out but rasterise no glyph and
// fill no list, until something draws the UI.
TEST_F(TextTest, NoGlyphIsRasterisedUntilSomethingDrawsTheUi) {
  text_->text = "Wj";
  text_->fontSize = 77;  // a size no other test draws
  const std::uint64_t version = ui::UiAtlas::get().image()->version;
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_GT(text_->layout().blockSize.x, 0);
  EXPECT_EQ(ui::UiAtlas::get().image()->version, version);
  // Asking for the draw list is what rasterises the glyphs, so the unchanged version has to be
  // checked before this call.
  EXPECT_EQ(glyphQuads(ui.drawList()).size(), 2u);
  EXPECT_NE(ui::UiAtlas::get().image()->version, version);
}

// The shared atlas may start over (full): the text's glyphs are rasterised into the new one.
TEST_F(TextTest, GlyphsAreDrawnAgainWhenTheAtlasStartsOver) {
  text_->text = "H";
  frame();
  // Drawing here puts the glyph into the atlas first; otherwise the reset would have nothing to
  // throw away.
  ASSERT_EQ(glyphQuads(ui.drawList()).size(), 1u);
  ui::UiAtlas::get().reset();
  frame();
  const auto& list = ui.drawList();
  ASSERT_EQ(list.commands.size(), 1u);
  const cb::Image& atlas = *list.commands[0].image;
  EXPECT_EQ(&atlas, ui::UiAtlas::get().image().get());
  glm::vec2 middle = (list.vertices[0].uv + list.vertices[2].uv) * 0.5f;
  glm::ivec2 t = middle * glm::vec2(atlas.width, atlas.height);
  // The centre of an H lies on its crossbar, so its alpha must be above zero; a letter with an
  // open middle, such as O, would not do. The + 3 picks alpha out of four bytes per texel.
  EXPECT_GT(atlas.rgba[(static_cast<std::size_t>(t.y) * atlas.width + t.x) * 4 + 3], 0);
}

TEST_F(TextTest, BestFitTakesTheLargestSizeThatFits) {
  text_->bestFit = true;
  text_->minSize = 10;
  text_->maxSize = 60;
  text_->text = "Hi";
  EXPECT_EQ(text_->resolvedFontSize(), 60);
  text_->text = "a much longer message that cannot fit at sixty units in this small label";
  int size = text_->resolvedFontSize();
  EXPECT_LT(size, 60);
  EXPECT_GT(size, 10);
  EXPECT_TRUE(text_->layout().fits(get<ui::RectTransform>("/Canvas/Label").rect()));
  // One unit larger must no longer fit, which proves that the chosen size was the largest and not
  // merely one that fits.
  text_->fontSize = size + 1;
  text_->bestFit = false;
  EXPECT_FALSE(text_->layout().fits(get<ui::RectTransform>("/Canvas/Label").rect()));
}

}  // namespace
}  // namespace uitest
