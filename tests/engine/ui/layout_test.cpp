/*
 * Checks where UI rectangles land on screen. The table test builds one element per case, reads its
 * rectangle at 1280x720, resizes to 2400x1080 and back, and compares at each stop. The other two
 * tests cover the canvas scale formula by itself and the way a panel's rotation and scale carry
 * over to its child. Layout positions count upwards while screen rectangles count downwards from
 * the top, so a negative y offset from a top anchor gives a positive window y.
 */
#include "ui_fixture.hpp"

namespace uitest {
namespace {

struct LayoutCase {
  const char* name;
  Box box;
  bool insideCentredParent;  // under a 400x200 element in the middle of the canvas
  ui::Rect at720p;           // window pixels at 1280x720 (the reference: one unit, one pixel)
  ui::Rect atPhone;          // window pixels at 2400x1080 (scale 1.677, a wider canvas)
};

// A size is the anchor span plus the box's size: stretchedWithMargins spans the whole canvas, so
// it is 1280 - 40 = 1240 wide. In bottomLeftPivot the window y is 720 - 20 - 40 = 660. The parent
// of topLeftOfParent has its corner at (440, 260), and 10 units inwards gives (450, 270).
const LayoutCase kLayoutCases[] = {
    {"centre",
     {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}},
     false,
     {{540, 310}, {200, 100}},
     {{1032.29f, 456.15f}, {335.41f, 167.71f}}},
    {"topRightCorner",
     {{1, 1}, {1, 1}, {1, 1}, {-20, -10}, {100, 50}},
     false,
     {{1160, 10}, {100, 50}},
     {{2198.75f, 16.77f}, {167.71f, 83.85f}}},
    {"stretchedWithMargins",
     {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}},
     false,
     {{20, 10}, {1240, 700}},
     {{33.54f, 16.77f}, {2332.92f, 1046.46f}}},
    {"bottomLeftPivot",
     {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 40}},
     false,
     {{10, 660}, {100, 40}},
     {{16.77f, 979.38f}, {167.71f, 67.08f}}},
    {"topLeftOfParent",
     {{0, 1}, {0, 1}, {0, 1}, {10, -10}, {50, 50}},
     true,
     {{450, 270}, {50, 50}},
     {{881.36f, 389.07f}, {83.85f, 83.85f}}},
    {"leftHalfStrip",
     {{0, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {0, 60}},
     false,
     {{0, 0}, {640, 60}},
     {{0, 0}, {1200, 100.62f}}},
};

class LayoutTable : public UiTest, public ::testing::WithParamInterface<LayoutCase> {};

// The wanted values carry two decimals, hence the 0.02 tolerance.
void expectRect(const ui::Rect& got, const ui::Rect& want, const char* what) {
  EXPECT_NEAR(got.min.x, want.min.x, 0.02f) << what;
  EXPECT_NEAR(got.min.y, want.min.y, 0.02f) << what;
  EXPECT_NEAR(got.size.x, want.size.x, 0.02f) << what;
  EXPECT_NEAR(got.size.y, want.size.y, 0.02f) << what;
}

TEST_P(LayoutTable, AnchorsPivotAndOffsetAtTwoScreenSizes) {
  const LayoutCase& c = GetParam();
  build([&](cb::Scene& s) {
    auto& root = canvas(s, "Canvas");
    cb::SceneObject* parent = &root;
    if (c.insideCentredParent) parent = &element(s, root, "Parent", {.size = {400, 200}});
    element(s, *parent, "E", c.box);
  });
  auto& e = get<ui::RectTransform>(c.insideCentredParent ? "/Canvas/Parent/E" : "/Canvas/E");
  expectRect(e.screenRect(), c.at720p, "1280x720");

  ui.setScreenSize({2400, 1080});
  frame();
  expectRect(e.screenRect(), c.atPhone, "2400x1080");
  // Layout follows the screen back.
  ui.setScreenSize({1280, 720});
  frame();
  expectRect(e.screenRect(), c.at720p, "1280x720 again");
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, LayoutTable, ::testing::ValuesIn(kLayoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CanvasScale, BlendsWidthAndHeightRatiosInLogSpace) {
  struct Case {
    glm::vec2 screen;
    float match;
    float scale;
  } cases[] = {
      {{1280, 720}, 0.5f, 1.0f},    {{1920, 1080}, 0.5f, 1.5f}, {{2400, 1080}, 0.5f, 1.6771f},
      {{2400, 1080}, 0.0f, 1.875f}, {{2400, 1080}, 1.0f, 1.5f}, {{640, 360}, 0.5f, 0.5f},
  };
  // At 2400x1080 the ratios are 1.875 and 1.5. Match 0 takes the width's, 1 the height's, and 0.5
  // their geometric mean, 1.6771; a plain average would give 1.6875 and fail the tolerance.
  for (const auto& c : cases)
    EXPECT_NEAR(ui::Canvas::scaleFor(c.screen, {1280, 720}, c.match), c.scale, 1e-3f)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
}

TEST_F(UiTest, RotationAndScaleTurnChildrenAboutThePivot) {
  build([](cb::Scene& s) {
    auto& root = canvas(s, "Canvas");
    auto& panel = element(s, root, "Panel", {.size = {200, 100}});
    element(s, panel, "RightEdge", {{1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10}});
  });
  auto& panel = get<ui::RectTransform>("/Canvas/Panel");
  panel.rotation = 90;  // counter-clockwise: the panel's right edge now points up the screen
  frame();
  ui::Rect box = panel.screenRect();
  EXPECT_NEAR(box.size.x, 100, 0.01f);
  EXPECT_NEAR(box.size.y, 200, 0.01f);
  // The child sits 100 right of the panel's centre (640, 360). Turned a quarter it sits 100 above
  // it, at y 260; the doubled scale below puts it 200 to the right, at x 840.
  glm::vec2 c = centre("/Canvas/Panel/RightEdge");
  EXPECT_NEAR(c.x, 640, 0.01f);
  EXPECT_NEAR(c.y, 260, 0.01f);
  EXPECT_FALSE(get<ui::RectTransform>("/Canvas/Panel/RightEdge").axisAligned());

  panel.rotation = 0;
  panel.localScale = {2, 2, 1};
  frame();
  c = centre("/Canvas/Panel/RightEdge");
  EXPECT_NEAR(c.x, 840, 0.01f);
  EXPECT_NEAR(c.y, 360, 0.01f);
  EXPECT_NEAR(get<ui::RectTransform>("/Canvas/Panel/RightEdge").screenRect().size.x, 20, 0.01f);
}

}  // namespace
}  // namespace uitest
