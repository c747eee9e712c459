#include "engine/ui/ui_atlas.hpp"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace {

using cb::ui::UiAtlas;

std::array<std::uint8_t, 4> at(const cb::Image& image, int x, int y) {
  const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// A w x h picture whose texel (x, y) is (x, y, colour, 255), in a transparent margin of `margin`.
std::shared_ptr<cb::Image> picture(int w, int h, std::uint8_t colour, int margin = 0) {
  auto image = std::make_shared<cb::Image>(w + 2 * margin, h + 2 * margin);
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x) {
      bool inside = x >= margin && y >= margin && x < w + margin && y < h + margin;
      std::uint8_t* p = image->pixel(x, y);
      p[0] = static_cast<std::uint8_t>(x), p[1] = static_cast<std::uint8_t>(y), p[2] = colour;
      p[3] = inside ? 255 : 0;
    }
  return image;
}

TEST(UiAtlas, PlacesPicturesApartWithARimOfTheirEdge) {
  UiAtlas& atlas = UiAtlas::get();
  atlas.reset();
  auto a = picture(5, 3, 10), b = picture(4, 4, 20, 6);
  const auto* pa = atlas.place(a);
  const auto* pb = atlas.place(b);
  ASSERT_TRUE(pa && pb);
  const cb::Image& page = *atlas.image();
  for (const auto& [where, image] : {std::pair{pa, a}, std::pair{pb, b}}) {
    const cb::ui::AtlasBox& box = where->box;
    ASSERT_EQ(box.width, image->width);
    for (int y = -1; y <= image->height; ++y)
      for (int x = -1; x <= image->width; ++x) {
        int sx = std::clamp(x, 0, image->width - 1), sy = std::clamp(y, 0, image->height - 1);
        ASSERT_EQ(at(page, box.x + x, box.y + y), at(*image, sx, sy)) << x << "," << y;
      }
  }
  // Rims and the empty texel beyond them keep the two apart.
  const auto &ba = pa->box, &bb = pb->box;
  EXPECT_TRUE(ba.x + ba.width + 1 < bb.x - 1 || bb.x + bb.width + 1 < ba.x - 1 ||
              ba.y + ba.height + 1 < bb.y - 1 || bb.y + bb.height + 1 < ba.y - 1);
  // The visible part, one texel round the opaque ones, in 0..1 of the picture.
  EXPECT_EQ(pa->contentMin, glm::vec2(0));
  EXPECT_EQ(pa->contentMax, glm::vec2(1));
  EXPECT_EQ(pb->contentMin, glm::vec2(5.0f / 16));
  EXPECT_EQ(pb->contentMax, glm::vec2(11.0f / 16));

  // A changed picture is copied again, in its place.
  a->pixel(0, 0)[2] = 99;
  a->version++;
  EXPECT_EQ(atlas.place(a)->box.x, ba.x);
  EXPECT_EQ(at(*atlas.image(), ba.x, ba.y)[2], 99);

  // What would not share the atlas well keeps its own texture.
  auto wide = std::make_shared<cb::Image>(UiAtlas::kMaxImageSide + 1, 4);
  auto target = std::make_shared<cb::Image>(8, 8);
  target->renderTarget = 3;
  EXPECT_EQ(atlas.place(wide), nullptr);
  EXPECT_EQ(atlas.place(target), nullptr);
  // A big picture costs the atlas its pixels twice (its copy and the texture's): past
  // kMaxImageArea it keeps a texture of its own.
  EXPECT_NE(atlas.place(picture(128, 128, 40)), nullptr);
  EXPECT_EQ(atlas.place(picture(144, 144, 40)), nullptr);
}

TEST(UiAtlas, GrowsThenStartsOverWhenFull) {
  UiAtlas& atlas = UiAtlas::get();
  atlas.reset();
  auto a = picture(8, 8, 30);
  ASSERT_NE(atlas.place(a), nullptr);
  const std::uint64_t generation = atlas.generation();
  const auto first = atlas.image();
  cb::ui::AtlasBox box;
  ASSERT_TRUE(atlas.reserve(502, 502, box));  // more than is left of the first rows
  EXPECT_NE(atlas.image(), first);            // grown: a new, larger image
  EXPECT_EQ(atlas.generation(), generation);
  EXPECT_EQ(at(*atlas.image(), atlas.place(a)->box.x, atlas.place(a)->box.y),
            at(*a, 0, 0));  // kept its place and pixels
  while (atlas.generation() == generation) ASSERT_TRUE(atlas.reserve(1000, 1000, box));
  // Placed again on its next use.
  const auto* again = atlas.place(a);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(at(*atlas.image(), again->box.x + 7, again->box.y + 7), at(*a, 7, 7));
  EXPECT_FALSE(atlas.reserve(UiAtlas::kMaxSize + 1, 4, box));
  atlas.reset();
}

// Pictures between runs of glyphs: the glyphs fill shelves of their own height instead of rows as
// tall as the pictures, so the atlas holds them all at its starting size; no two places meet.
TEST(UiAtlas, PacksGlyphsApartFromTallPictures) {
  UiAtlas& atlas = UiAtlas::get();
  atlas.reset();
  const auto first = atlas.image();
  std::vector<cb::ui::AtlasBox> boxes;
  for (int group = 0; group < 6; ++group) {
    for (int k = 0; k < 31; ++k) {
      const bool picture = k == 0;
      cb::ui::AtlasBox box;
      ASSERT_TRUE(atlas.reserve(picture ? 100 : 14, picture ? 100 : 17, box));
      boxes.push_back(box);
    }
  }
  EXPECT_EQ(atlas.image(), first);
  EXPECT_EQ(atlas.image()->width, UiAtlas::kStartSize);
  EXPECT_EQ(atlas.image()->height, UiAtlas::kStartSize);
  for (std::size_t i = 0; i < boxes.size(); ++i)
    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
      const auto &a = boxes[i], &b = boxes[j];
      ASSERT_TRUE(a.x + a.width < b.x || b.x + b.width < a.x || a.y + a.height < b.y ||
                  b.y + b.height < a.y)
          << i << " and " << j;
    }
  // Grown, the added part takes what no longer fits beside the first places.
  cb::ui::AtlasBox big;
  ASSERT_TRUE(atlas.reserve(400, 400, big));
  EXPECT_EQ(atlas.image()->width * atlas.image()->height, 2 * UiAtlas::kStartSize * UiAtlas::kStartSize);
  atlas.reset();
}

}  // namespace
