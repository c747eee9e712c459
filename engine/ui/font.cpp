/*
 * Loads TrueType faces, answers layout questions from their metrics and rasterises glyphs on
 * demand into the atlas the whole UI shares. Fonts loads a face when it is first asked for, Font
 * caches what does not depend on size, and a GlyphAtlas remembers where the glyphs of one pixel
 * size lie. Those places hold for one generation of the shared atlas: once it starts over, they
 * are forgotten and each glyph is rasterised again when next needed.
 */
#include "engine/ui/font.hpp"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/log.hpp"
#include "engine/ui/ui_atlas.hpp"

namespace cb::ui {

// Defined here so the header needs no stb_truetype. stbtt_fontinfo points into the font's bytes,
// so Font::data_ must not change while the face is in use.
struct Font::Face {
  stbtt_fontinfo info{};
};

namespace {
constexpr std::size_t kAtlasesKept = 12;
constexpr int kPadding = 1;  // empty texels around each glyph so filtering never bleeds
}  // namespace

// ---------------------------------------------------------------- atlas

GlyphAtlas::GlyphAtlas(const Font& font, int pixelSize)
    : font_(font), pixelSize_(std::max(1, pixelSize)) {}

const std::shared_ptr<cb::Image>& GlyphAtlas::image() const { return UiAtlas::get().image(); }

glm::vec2 GlyphAtlas::whiteUv() const { return UiAtlas::get().whiteUv(); }

// The reference lasts until glyphs_ is cleared, which a later call may do when the shared atlas
// starts over. Glyphs without ink and glyphs that found no room are stored with zero size, so they
// are not tried again within the same generation.
const AtlasGlyph& GlyphAtlas::glyph(char32_t codepoint) {
  UiAtlas& atlas = UiAtlas::get();
  if (generation_ != atlas.generation()) {
    glyphs_.clear();
    generation_ = atlas.generation();
  }
  if (auto it = glyphs_.find(codepoint); it != glyphs_.end()) return it->second;
  AtlasGlyph g;
  const stbtt_fontinfo& info = font_.face().info;
  int index = font_.glyphIndex(codepoint);
  float scale = font_.scaleForSize(static_cast<float>(pixelSize_));
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // A glyph without ink, such as a space, keeps the zero box and so takes no room in the atlas.
  if (!stbtt_IsGlyphEmpty(&info, index))
    stbtt_GetGlyphBitmapBox(&info, index, scale, scale, &x0, &y0, &x1, &y1);
  int w = x1 - x0, h = y1 - y0;
  AtlasBox box;
  if (w > 0 && h > 0 && atlas.reserve(w + 2 * kPadding, h + 2 * kPadding, box)) {
    // Placing may have started the atlas over, taking this size's other glyphs with it.
    if (generation_ != atlas.generation()) {
      glyphs_.clear();
      generation_ = atlas.generation();
    }
    std::vector<unsigned char> coverage(static_cast<std::size_t>(w) * h);
    stbtt_MakeGlyphBitmap(&info, coverage.data(), w, h, w, scale, scale, index);
    // Fetched after reserve, because a grown atlas is a new image and the texels must land in that
    // one.
    cb::Image& image = *atlas.image();
    for (int row = 0; row < h; ++row)
      for (int col = 0; col < w; ++col)
        image.pixel(box.x + kPadding + col, box.y + kPadding + row)[3] =
            coverage[static_cast<std::size_t>(row) * w + col];
    atlas.touched();
    // The offsets step back by the padding so that the ink keeps its place: with x0 = 2 the box
    // starts 1 texel from the pen and the ink 2.
    g = {box.x, box.y, box.width, box.height, x0 - kPadding, y0 - kPadding, kPadding};
  } else if (w > 0 && h > 0 && !full_) {
    // Never reset, so each pixel size warns once, however many glyphs fail.
    full_ = true;
    logWarning("glyphs of " + font_.name() + " at " + std::to_string(pixelSize_) +
               " px are too large for the UI atlas; they are not drawn");
  }
  return glyphs_.emplace(codepoint, g).first->second;
}

// ---------------------------------------------------------------- font

std::shared_ptr<Font> Font::fromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    logError("font file " + path + " cannot be opened");
    return nullptr;
  }
  // The extra parentheses keep this from being parsed as a function declaration.
  std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
  return fromData(std::move(data), path);
}

std::shared_ptr<Font> Font::fromData(std::vector<std::uint8_t> data, std::string name) {
  std::shared_ptr<Font> font(new Font());
  font->name_ = std::move(name);
  font->data_ = std::move(data);
  font->face_ = std::make_unique<Face>();
  // Index 0 takes the first face of a collection. Data under 12 bytes gets -1 and fails like data
  // without a recognised font.
  int offset = font->data_.size() >= 12 ? stbtt_GetFontOffsetForIndex(font->data_.data(), 0) : -1;
  if (offset < 0 || !stbtt_InitFont(&font->face_->info, font->data_.data(), offset)) {
    logError("font " + font->name_ + " is not a TrueType face");
    return nullptr;
  }
  stbtt_GetFontVMetrics(&font->face_->info, &font->ascent_, &font->descent_, &font->lineGap_);
  return font;
}

// Defined where Face is complete, as the unique_ptr needs to delete it.
Font::~Font() = default;

// The size is that of the em, not of ascent to descent: with 2048 font units to the em, size 16
// gives 1/128, so an advance of 1024 becomes 8.
float Font::scaleForSize(float size) const {
  return stbtt_ScaleForMappingEmToPixels(&face_->info, size);
}
float Font::ascent(float size) const { return static_cast<float>(ascent_) * scaleForSize(size); }
float Font::descent(float size) const { return static_cast<float>(descent_) * scaleForSize(size); }
float Font::lineHeight(float size) const {
  // The descent is negative, so subtracting it adds the depth below the baseline.
  return static_cast<float>(ascent_ - descent_ + lineGap_) * scaleForSize(size);
}

// Index and unscaled advance are cached together, as neither depends on the size. A code point the
// face lacks gets index 0, the missing-glyph shape, and is cached too.
int Font::glyphIndex(char32_t codepoint) const {
  auto it = glyphs_.find(codepoint);
  if (it == glyphs_.end()) {
    int index = stbtt_FindGlyphIndex(&face_->info, static_cast<int>(codepoint));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&face_->info, index, &advance, &bearing);
    it = glyphs_.emplace(codepoint, std::pair{index, advance}).first;
  }
  return it->second.first;
}

float Font::advance(char32_t codepoint, float size) const {
  // Called to fill the cache entry, so that at() below finds it.
  glyphIndex(codepoint);
  return static_cast<float>(glyphs_.at(codepoint).second) * scaleForSize(size);
}

float Font::kerning(char32_t left, char32_t right, float size) const {
  int k = stbtt_GetGlyphKernAdvance(&face_->info, glyphIndex(left), glyphIndex(right));
  return static_cast<float>(k) * scaleForSize(size);
}

// The wanted size moves to the front, which leaves the least recently used at the back to be
// dropped. A returned reference therefore lasts until 12 other sizes have been asked for.
GlyphAtlas& Font::atlas(int pixelSize) {
  // Clamped as in GlyphAtlas; otherwise a request for 0 would never match the stored 1 and would
  // add a new atlas every time.
  pixelSize = std::max(1, pixelSize);
  auto it = std::find_if(atlases_.begin(), atlases_.end(),
                         [&](auto& a) { return a->pixelSize() == pixelSize; });
  if (it != atlases_.end()) {
    atlases_.splice(atlases_.begin(), atlases_, it);
  } else {
    atlases_.push_front(std::make_unique<GlyphAtlas>(*this, pixelSize));
    // Dropping the image is safe: draw commands hold their own reference to it.
    if (atlases_.size() > kAtlasesKept) atlases_.pop_back();
  }
  return *atlases_.front();
}

// ---------------------------------------------------------------- the faces

Fonts& Fonts::get() {
  static Fonts instance;
  return instance;
}

Fonts::Fonts()
    : files_{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
             "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"} {}

// Resetting destroys the loaded faces, so pointers from an earlier face() must not be used
// afterwards. Clearing tried_ makes the next face() load the new files.
void Fonts::setFiles(std::string regular, std::string bold) {
  files_[0] = std::move(regular);
  files_[1] = std::move(bold);
  for (int i = 0; i < 2; ++i) {
    faces_[i].reset();
    tried_[i] = false;
  }
}

Font* Fonts::face(bool bold) {
  int i = bold ? 1 : 0;
  if (!tried_[i]) {
    // Set before loading, so a file that fails is neither opened nor logged again on later calls.
    tried_[i] = true;
    faces_[i] = Font::fromFile(files_[i]);
  }
  // A missing bold face falls back to the regular one rather than losing the text.
  if (!faces_[i] && bold) return face(false);
  return faces_[i].get();
}

}  // namespace cb::ui
