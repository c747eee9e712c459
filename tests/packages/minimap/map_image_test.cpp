/*
 * Builds a small scene with one map image on a canvas, has the UI system turn it into a draw list,
 * and measures the triangles that come out instead of comparing pixels. Each Hud is a complete
 * engine and scene of its own, so shape settings made in one case cannot leak into the next. The
 * marker texture needs no scene: its test reads single pixels of the generated image.
 */
#include <gtest/gtest.h>

#include "engine/core/core.hpp"
#include "engine/render/render_texture.hpp"
#include "engine/ui/ui.hpp"
#include "packages/minimap/map_image.hpp"
#include "packages/minimap/map_marker_texture.hpp"

namespace {

namespace ui = cb::ui;

// A 200 x 200 map picture in the middle of a 1280 x 720 screen (one pixel per canvas unit).
struct Hud {
  cb::Engine engine;
  ui::UiSystem uiSystem{engine};
  // Owned by the scene and set while loadSceneNow builds it, so it is usable once the constructor
  // is done.
  cb::MapImage* map = nullptr;

  Hud() {
    cb::Log::get().setEcho(false);
    engine.addSystem(&uiSystem);
    engine.registerScene("S", [&](cb::Scene& s) {
      auto& canvas = s.create("HUD");
      canvas.add<ui::Canvas>();
      canvas.add<ui::RectTransform>();
      auto& o = s.create("miniMap", &canvas);
      o.add<ui::RectTransform>()->sizeDelta = {200, 200};
      map = o.add<cb::MapImage>();
      map->texture = cb::makeRenderTexture(64, 64);
    });
    engine.loadSceneNow("S");
  }
  // Settings on the map must be made before this call. Layout comes first because the vertices are
  // placed from the rectangles it works out. The list belongs to uiSystem, so the reference must
  // not outlive the Hud.
  const cb::DrawList2D& draw() {
    uiSystem.layout();
    uiSystem.buildDrawList();
    return uiSystem.drawList();
  }
};

}  // namespace

TEST(MapImage, ShowsThePictureInsideItsShape) {
  struct Case {
    cb::MapShape shape;
    float cornerRadius;
    float furthest;  // from the centre, pixels
  };
  const float r = 100;
  // For the rounded square the corner arcs are centred 70 px in from the middle on both axes:
  // hypot(70, 70) + 30 is about 129, between the circle's 100 and the square's 141.
  const std::vector<Case> cases = {
      {cb::MapShape::Circle, 0, r},
      {cb::MapShape::RoundedSquare, 30, std::hypot(r - 30, r - 30) + 30},
      {cb::MapShape::Square, 0, std::hypot(r, r)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.shape));
    Hud h;
    h.map->shape = k.shape;
    h.map->cornerRadius = k.cornerRadius;
    const cb::DrawList2D& list = h.draw();
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].image, h.map->texture);
    float furthest = 0, area = 0;
    for (const auto& v : list.vertices) {
      furthest = std::max(furthest, glm::length(v.position - glm::vec2(640, 360)));
      // Texture coordinates follow the position: the picture is not squeezed into the shape.
      glm::vec2 expectedUv = (v.position - glm::vec2(540, 260)) / 200.0f;
      EXPECT_NEAR(v.uv.x, expectedUv.x, 1e-4f);
      EXPECT_NEAR(v.uv.y, expectedUv.y, 1e-4f);
    }
    for (std::size_t i = 0; i < list.indices.size(); i += 3) {
      glm::vec2 a = list.vertices[list.indices[i]].position,
                b = list.vertices[list.indices[i + 1]].position,
                c = list.vertices[list.indices[i + 2]].position;
      // Half the cross product of two edges; the absolute value makes the winding order
      // irrelevant.
      area += std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
    }
    EXPECT_NEAR(furthest, k.furthest, 0.5f);
    // Covered once, without overlaps or holes.
    float expectedArea = k.shape == cb::MapShape::Circle ? 3.14159265f * r * r
                         : k.shape == cb::MapShape::Square
                             ? 4 * r * r
                             : 4 * r * r - (4 - 3.14159265f) * 30 * 30;
    // One per cent leaves room for arcs made of straight pieces, yet still tells the rounded
    // square (about 39227) from the full one (40000).
    EXPECT_NEAR(area, expectedArea, expectedArea * 0.01f);
  }
}

TEST(MapImage, DrawsARingOverTheEdgeWhenAsked) {
  // The shape is left at its default and has to be round here: a square's corners would lie 141 px
  // out, beyond the ring's 94 to 100.
  Hud h;
  h.map->borderWidth = 6;
  h.map->borderColor = {1, 1, 1, 1};
  const cb::DrawList2D& list = h.draw();
  ASSERT_EQ(list.commands.size(), 2u);
  EXPECT_EQ(list.commands[1].image, nullptr);
  for (std::uint32_t i = list.commands[1].firstIndex;
       i < list.commands[1].firstIndex + list.commands[1].indexCount; ++i) {
    float d = glm::length(list.vertices[list.indices[i]].position - glm::vec2(640, 360));
    EXPECT_GE(d, 94 - 0.01f);
    EXPECT_LE(d, 100 + 0.01f);
  }
}

TEST(MapMarkerTexture, IsAnArrowheadPointingUp) {
  auto img = cb::makeMapMarkerTexture(64);
  // Row 0 is the top of the image, so a small y is near the tip.
  auto alpha = [&](int x, int y) { return img->pixel(x, y)[3]; };
  EXPECT_EQ(alpha(32, 32), 255);          // the body
  EXPECT_EQ(alpha(32, 8), 255);           // near the tip, at the top
  EXPECT_EQ(alpha(4, 8), 0);              // beside the tip
  EXPECT_EQ(alpha(32, 60), 0);            // the notch in the tail
  EXPECT_EQ(img->pixel(32, 32)[0], 255);  // white inside
  EXPECT_LT(img->pixel(32, 5)[0], 128);   // dark rim at the tip
}
