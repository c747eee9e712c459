#include "ui_fixture.hpp"

namespace uitest {
namespace {

class ImageTest : public UiTest {
 protected:
  void SetUp() override {
    // 400 x 100 in the middle: x 440..840, y 310..410.
    build([](cb::Scene& s) { image(s, canvas(s, "Canvas"), "Bar", {.size = {400, 100}}); });
    image_ = &get<ui::Image>("/Canvas/Bar");
  }
  const cb::DrawList2D& list() { return ui.drawList(); }
  ui::Image* image_ = nullptr;
};

// Area of the draw list's quads (each a convex polygon of four points, some possibly repeated).
float area(const cb::DrawList2D& list) {
  float total = 0;
  for (std::size_t v = 0; v + 3 < list.vertices.size(); v += 4) {
    float twice = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      glm::vec2 a = list.vertices[v + i].position, b = list.vertices[v + (i + 1) % 4].position;
      twice += a.x * b.y - b.x * a.y;
    }
    total += std::abs(twice) / 2;
  }
  return total;
}

TEST_F(ImageTest, LinearFillKeepsThePartNextToItsOrigin) {
  struct Case {
    const char* name;
    ui::ImageType type;
    ui::FillMethod method;
    int origin;
    float amount;
    int quads;
    ui::Rect rect;
    glm::vec2 uvTopLeft, uvBottomRight;
  } cases[] = {
      {"left quarter",
       ui::ImageType::Filled,
       ui::FillMethod::Horizontal,
       0,
       0.25f,
       1,
       {{440, 310}, {100, 100}},
       {0, 0},
       {0.25f, 1}},
      {"right quarter",
       ui::ImageType::Filled,
       ui::FillMethod::Horizontal,
       1,
       0.25f,
       1,
       {{740, 310}, {100, 100}},
       {0.75f, 0},
       {1, 1}},
      {"bottom half",
       ui::ImageType::Filled,
       ui::FillMethod::Vertical,
       0,
       0.5f,
       1,
       {{440, 360}, {400, 50}},
       {0, 0.5f},
       {1, 1}},
      {"top half",
       ui::ImageType::Filled,
       ui::FillMethod::Vertical,
       1,
       0.5f,
       1,
       {{440, 310}, {400, 50}},
       {0, 0},
       {1, 0.5f}},
      {"over full reads as full",
       ui::ImageType::Filled,
       ui::FillMethod::Horizontal,
       0,
       1.008f,
       1,
       {{440, 310}, {400, 100}},
       {0, 0},
       {1, 1}},
      {"empty", ui::ImageType::Filled, ui::FillMethod::Horizontal, 0, 0, 0, {}, {}, {}},
      {"simple ignores the amount",
       ui::ImageType::Simple,
       ui::FillMethod::Horizontal,
       0,
       0.3f,
       1,
       {{440, 310}, {400, 100}},
       {0, 0},
       {1, 1}},
  };
  for (const auto& c : cases) {
    image_->type = c.type;
    image_->fillMethod = c.method;
    image_->fillOrigin = c.origin;
    image_->fillAmount = c.amount;
    frame();
    ASSERT_EQ(list().vertices.size(), 4u * c.quads) << c.name;
    if (c.quads == 0) continue;
    ui::Rect got = quadBounds(list(), 0, 4);
    EXPECT_NEAR(got.min.x, c.rect.min.x, 1e-3f) << c.name;
    EXPECT_NEAR(got.min.y, c.rect.min.y, 1e-3f) << c.name;
    EXPECT_NEAR(got.size.x, c.rect.size.x, 1e-3f) << c.name;
    EXPECT_NEAR(got.size.y, c.rect.size.y, 1e-3f) << c.name;
    EXPECT_NEAR(glm::distance(list().vertices[0].uv, c.uvTopLeft), 0, 1e-5f) << c.name;
    EXPECT_NEAR(glm::distance(list().vertices[2].uv, c.uvBottomRight), 0, 1e-5f) << c.name;
  }
  EXPECT_FLOAT_EQ(image_->fillAmount, 0.3f);  // kept as set, clamped only when drawn
}

TEST_F(ImageTest, RadialFillSweepsFromItsOrigin) {
  get<ui::RectTransform>("/Canvas/Bar").sizeDelta = {200, 200};  // x 540..740, y 260..460
  image_->type = ui::ImageType::Filled;
  image_->fillMethod = ui::FillMethod::Radial360;
  struct Case {
    const char* name;
    int origin;
    bool clockwise;
    float amount;
    ui::Rect within;  // every vertex lies here
  } cases[] = {
      {"from the bottom, clockwise: lower left", 0, true, 0.25f, {{540, 360}, {100, 100}}},
      {"from the bottom, anticlockwise: lower right", 0, false, 0.25f, {{640, 360}, {100, 100}}},
      {"from the top, clockwise: right half", 2, true, 0.5f, {{640, 260}, {100, 200}}},
      {"from the left, clockwise: upper half", 3, true, 0.5f, {{540, 260}, {200, 100}}},
      {"most of it", 1, true, 0.625f, {{540, 260}, {200, 200}}},
  };
  for (const auto& c : cases) {
    image_->fillOrigin = c.origin;
    image_->fillClockwise = c.clockwise;
    image_->fillAmount = c.amount;
    frame();
    ui::Rect bounds = quadBounds(list(), 0, list().vertices.size());
    EXPECT_GE(bounds.min.x, c.within.min.x - 1e-3f) << c.name;
    EXPECT_GE(bounds.min.y, c.within.min.y - 1e-3f) << c.name;
    EXPECT_LE(bounds.max().x, c.within.max().x + 1e-3f) << c.name;
    EXPECT_LE(bounds.max().y, c.within.max().y + 1e-3f) << c.name;
    EXPECT_NEAR(area(list()), c.amount * 200 * 200, 1.0f) << c.name;
    // Texture coordinates follow the positions: the centre of the picture at its centre.
    EXPECT_NEAR(glm::distance(list().vertices[0].uv, glm::vec2(0.5f)), 0, 1e-5f) << c.name;
  }
}

TEST_F(ImageTest, RoundedPanelIsNineSlicesOverItsSoftShadow) {
  image_->cornerRadius = 16;
  image_->shadow = true;
  frame();
  const auto& l = list();
  // The shadow's slices, then the panel's rim, in one call through the UI's atlas; the panel's
  // large solid middle last, in a plain call of its own drawn without blending. The shadow's
  // middle lies wholly under the panel's and is left out.
  ASSERT_EQ(l.vertices.size(), 17u * 4);
  ASSERT_EQ(l.commands.size(), 2u);
  EXPECT_EQ(l.commands[1].image, nullptr);
  EXPECT_TRUE(l.commands[1].opaque);
  EXPECT_EQ(l.commands[1].indexCount, 6u);
  ui::Rect shadow = quadBounds(l, 0, 32), panel = quadBounds(l, 32, 36);
  EXPECT_EQ(panel, ui::Rect({440, 310}, {400, 100}));
  EXPECT_GT(shadow.size.x, panel.size.x);
  EXPECT_GT(shadow.centre().y, panel.centre().y);  // cast downwards
  // The panel's corner is rounded off in its texture; its middle is solid.
  const auto& tex = *l.commands[0].image;
  auto alphaAt = [&](glm::vec2 uv) {
    glm::ivec2 t = glm::floor(uv * glm::vec2(tex.width, tex.height));
    return tex.rgba[(static_cast<std::size_t>(t.y) * tex.width + t.x) * 4 + 3];
  };
  // The bottom left slice's bottom left corner, half a texel in; then the middle slice.
  const glm::vec2 texel = 1.0f / glm::vec2(tex.width, tex.height);
  EXPECT_EQ(alphaAt(l.vertices[32 + 3].uv + glm::vec2(0.5f, -0.5f) * texel), 0);
  EXPECT_EQ(alphaAt(l.vertices[16 * 4].uv), 255);
  // The corner pieces keep their size however wide the panel is.
  EXPECT_NEAR(quadBounds(l, 32, 4).size.x, 16, 1e-3f);

  // Filled rounded bars cut their slices at the fill.
  image_->shadow = false;
  image_->type = ui::ImageType::Filled;
  image_->fillAmount = 0.5f;
  frame();
  EXPECT_EQ(quadBounds(list(), 0, list().vertices.size()), ui::Rect({440, 310}, {200, 100}));
}

}  // namespace
}  // namespace uitest
