/*
 * Paints a rimmed plate pixel by pixel, finds the largest letter size at which the name fits, then
 * blends the glyphs over it in white from the font's atlas. Measuring and drawing step through the
 * text with the same advances and kerning, which is what keeps the name centred.
 */
#include "game/scenes/city/name_plate.hpp"

#include <algorithm>
#include <vector>

#include "engine/ui/font.hpp"
#include "engine/ui/utf8.hpp"

namespace game::city {

cb::ImagePtr drawNamePlate(const std::string& text, glm::vec4 background, int width, int height) {
  cb::ui::Font* font = cb::ui::Fonts::get().face(true);
  if (!font) return nullptr;
  auto img = std::make_shared<cb::Image>(width, height);
  img->releaseAfterUpload = true;  // a sign's texture: nothing reads it back
  // Adding a half rounds to the nearest step: 0.5 becomes 128.
  auto byte = [](float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
  };
  // The white rim and the margin kept clear of letters go with the plate's height.
  const int edge = std::max(1, height / 24), margin = std::max(2, height / 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = img->pixel(x, y);
      bool rim = x < edge || y < edge || x >= width - edge || y >= height - edge;
      glm::vec4 c = rim ? glm::vec4(1) : background;
      p[0] = byte(c.r), p[1] = byte(c.g), p[2] = byte(c.b), p[3] = 255;
    }
  // Shrink the letters until the name fits the plate.
  std::vector<char32_t> cps = cb::ui::decodeUtf8(text);
  // Integer arithmetic: a plate 48 high starts at 28 pixels.
  int px = height * 6 / 10;
  auto widthAt = [&](int size) {
    float w = 0;
    for (std::size_t i = 0; i < cps.size(); ++i) {
      w += font->advance(cps[i], static_cast<float>(size));
      if (i + 1 < cps.size()) w += font->kerning(cps[i], cps[i + 1], static_cast<float>(size));
    }
    return w;
  };
  while (px > 6 && widthAt(px) > width - margin) --px;
  // Fetched once the size is settled. A name still too wide at 6 pixels is drawn anyway, and the
  // bounds test below cuts off its ends.
  cb::ui::GlyphAtlas& atlas = font->atlas(px);
  float pen = (static_cast<float>(width) - widthAt(px)) / 2;
  // Centres the span from ascent to descent, with y growing downwards: height 48, ascent 20 and
  // descent -6 put the baseline at 31, so letters run from 11 to 37.
  float baseline = (static_cast<float>(height) + font->ascent(static_cast<float>(px)) +
                    font->descent(static_cast<float>(px))) /
                   2;
  for (std::size_t i = 0; i < cps.size(); ++i) {
    const cb::ui::AtlasGlyph g = atlas.glyph(cps[i]);
    const cb::Image& src = *atlas.image();
    for (int gy = 0; gy < g.height; ++gy)
      for (int gx = 0; gx < g.width; ++gx) {
        int x = static_cast<int>(pen) + g.offsetX + gx,
            y = static_cast<int>(baseline) + g.offsetY + gy;
        if (x < 0 || y < 0 || x >= width || y >= height) continue;
        const std::uint8_t* s =
            &src.rgba[(static_cast<std::size_t>(g.y + gy) * src.width + g.x + gx) * 4];
        float a = s[3] / 255.0f;
        std::uint8_t* d = img->pixel(x, y);
        // Mixes towards white by the glyph's alpha: 0.2 under alpha 0.5 becomes 0.6. The plate's
        // own alpha stays 255.
        for (int k = 0; k < 3; ++k) d[k] = byte(d[k] / 255.0f * (1 - a) + a);
      }
    pen += font->advance(cps[i], static_cast<float>(px));
    if (i + 1 < cps.size()) pen += font->kerning(cps[i], cps[i + 1], static_cast<float>(px));
  }
  return img;
}

}  // namespace game::city
