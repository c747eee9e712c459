#pragma once
// A TrueType face read through stb_truetype, and the glyph atlases made from it.
//
// Layout works from the face's metrics at any size (canvas units), independent of the screen, so
// text wraps the same on every phone. Drawing uses glyphs rasterised at the pixel size the text
// has on screen, one set per size, so glyphs are crisp rather than stretched. They fill the UI's
// shared atlas on demand: a glyph is rasterised the first time some text needs it.

#include <cstdint>
#include <glm/glm.hpp>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/image.hpp"

namespace cb::ui {

class Font;

// A rasterised glyph: where it sits in the atlas (texels, one texel of empty padding included)
// and where that box sits relative to the pen on the baseline (texels, y down).
struct AtlasGlyph {
  int x = 0, y = 0, width = 0, height = 0;
  int offsetX = 0, offsetY = 0;
  int padding = 0;  // of those, the empty texels on each side
};

// The glyphs of one face at one pixel size, placed in the UI's shared atlas (ui_atlas.hpp).
class GlyphAtlas {
 public:
  GlyphAtlas(const Font& font, int pixelSize);
  int pixelSize() const { return pixelSize_; }
  // The glyph of a code point, rasterised into the atlas on first use. When the shared atlas
  // starts over, every glyph is rasterised again on its next use.
  const AtlasGlyph& glyph(char32_t codepoint);
  // The shared atlas: white, glyph coverage in alpha. `version` moves on as glyphs are added;
  // when the atlas grows this becomes a new, larger image.
  const std::shared_ptr<cb::Image>& image() const;
  // The middle of an opaque texel block of image(), for plain-colour quads drawn with the text.
  glm::vec2 whiteUv() const;

 private:
  const Font& font_;
  int pixelSize_;
  std::uint64_t generation_ = 0;  // of the shared atlas the glyphs lie in
  std::unordered_map<char32_t, AtlasGlyph> glyphs_;
  bool full_ = false;
};

class Font {
 public:
  // The face in a TrueType file; nullptr (and a log line) when it cannot be read.
  static std::shared_ptr<Font> fromFile(const std::string& path);
  static std::shared_ptr<Font> fromData(std::vector<std::uint8_t> data, std::string name);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& name() const { return name_; }
  // Metrics for an em size of `size` units (the text's font size).
  float ascent(float size) const;   // above the baseline, positive
  float descent(float size) const;  // below the baseline, negative
  float lineHeight(float size) const;
  float advance(char32_t codepoint, float size) const;
  float kerning(char32_t left, char32_t right, float size) const;

  // The atlas for glyphs `pixelSize` pixels to the em; a few sizes are kept, least used dropped.
  GlyphAtlas& atlas(int pixelSize);

  // ---- for the atlas
  int glyphIndex(char32_t codepoint) const;
  float scaleForSize(float size) const;
  struct Face;
  const Face& face() const { return *face_; }

 private:
  Font() = default;
  std::string name_;
  std::vector<std::uint8_t> data_;
  std::unique_ptr<Face> face_;
  int ascent_ = 0, descent_ = 0, lineGap_ = 0;
  mutable std::unordered_map<char32_t, std::pair<int, int>> glyphs_;  // index, advance
  std::list<std::unique_ptr<GlyphAtlas>> atlases_;                    // most recently used first
};

// The faces the UI draws with: the regular and the bold system sans. Files can be moved (on a
// phone they come from the app's assets) before the first text is laid out.
class Fonts {
 public:
  static Fonts& get();
  void setFiles(std::string regular, std::string bold);
  // nullptr when the file is missing (logged once); text then lays out empty.
  Font* face(bool bold);

 private:
  Fonts();
  std::string files_[2];
  std::shared_ptr<Font> faces_[2];
  bool tried_[2] = {false, false};
};

}  // namespace cb::ui
