/*
 * Builds small scenes through the fixture and checks that drawing and touch agree about which
 * element is in front, visible, clipped or usable. The tests put the same question to raycast,
 * tapRefusal and tap, then compare the answer with the quads and clips in ui.drawList(). Changes
 * to sorting order, sibling order or rotation are followed by frame() before the next check, while
 * a change to raycastTarget is checked at once. Expected pixel positions are measured from the
 * screen centre at (640, 360).
 */
#include "ui_fixture.hpp"

namespace uitest {
namespace {

// Not quite opaque: the draw list leaves out what an opaque rectangle wholly covers.
const glm::vec4 kRed{1, 0, 0, 0.9f}, kGreen{0, 1, 0, 0.9f}, kBlue{0, 0, 1, 0.9f};

// The colours of the draw list's quads, in drawing order; a rectangle drawn in pieces (a large
// one round an opaque one on top of it) counts once.
std::vector<glm::vec4> quadColours(const cb::DrawList2D& list) {
  // A quad takes four consecutive vertices, so the loop steps by four and lets the first vertex's
  // colour stand for the whole quad. Neighbouring quads of equal colour merge into one entry, so
  // elements that a test wants to tell apart need different colours.
  std::vector<glm::vec4> out;
  for (std::size_t i = 0; i < list.vertices.size(); i += 4)
    if (out.empty() || out.back() != list.vertices[i].color) out.push_back(list.vertices[i].color);
  return out;
}

// Cover (300 x 300) wholly hides Play (200 x 100), so the canvases' sorting order alone decides
// which of them gets the tap. White in the expected lists is the button's untinted image.
TEST_F(UiTest, HigherSortingOrderDrawsInFrontAndTakesTouchesFirst) {
  build([](cb::Scene& s) {
    auto& back = canvas(s, "Back", 0);
    button(s, back, "Play", {.size = {200, 100}});
    auto& front = canvas(s, "Front", 1);
    image(s, front, "Cover", {.size = {300, 300}}, kRed);
  });
  int clicks = 0;
  get<ui::Button>("/Back/Play").onClick.addListener([&] { ++clicks; });
  auto& play = find("/Back/Play");

  EXPECT_EQ(ui.tapRefusal(play), "covered by /Front/Cover");
  EXPECT_EQ(ui.raycast(centre("/Back/Play")), &get<ui::Image>("/Front/Cover"));
  tap(centre("/Back/Play"));
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(quadColours(ui.drawList()), (std::vector<glm::vec4>{glm::vec4(1), kRed}));

  // Order 2 now beats Front's 1, which reverses both the drawing order and the touch order once a
  // frame has run.
  get<ui::Canvas>("/Back").sortingOrder = 2;
  frame();
  EXPECT_EQ(ui.tapRefusal(play), std::nullopt);
  tap(centre("/Back/Play"));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(quadColours(ui.drawList()), (std::vector<glm::vec4>{kRed, glm::vec4(1)}));
}

// Siblings that overlap without hiding each other: Badge spans -50 to 150 across the canvas centre
// and Ok -100 to 100, so Badge lies over Ok's middle. Child sits high in Parent, clear of both.
TEST_F(UiTest, LaterSiblingIsOnTopUntilReorderedOrMadeTransparentToTouches) {
  build([](cb::Scene& s) {
    auto& root = canvas(s, "Canvas");
    auto& parent = image(s, root, "Parent", {.size = {600, 400}}, kBlue);
    image(s, parent, "Child", {.position = {0, 150}, .size = {50, 50}}, kGreen);
    button(s, root, "Ok", {.size = {200, 100}});
    image(s, root, "Badge", {.position = {50, 0}, .size = {200, 100}}, kRed);
  });
  auto& ok = find("/Canvas/Ok");
  EXPECT_EQ(ui.tapRefusal(ok), "covered by /Canvas/Badge");
  // Parent before its children, children in order, later siblings after.
  EXPECT_EQ(quadColours(ui.drawList()),
            (std::vector<glm::vec4>{kBlue, kGreen, glm::vec4(1), kRed}));

  // No frame runs between these checks, so the flag has to take effect on the very next query.
  get<ui::Image>("/Canvas/Badge").raycastTarget = false;
  EXPECT_EQ(ui.tapRefusal(ok), std::nullopt);
  get<ui::Image>("/Canvas/Badge").raycastTarget = true;
  EXPECT_EQ(ui.tapRefusal(ok), "covered by /Canvas/Badge");

  // Index 0 puts Badge before Parent, which leaves Ok as the last sibling and therefore on top.
  find("/Canvas/Badge").setSiblingIndex(0);
  frame();
  EXPECT_EQ(ui.tapRefusal(ok), std::nullopt);
  EXPECT_EQ(quadColours(ui.drawList()),
            (std::vector<glm::vec4>{kRed, kBlue, kGreen, glm::vec4(1)}));
}

TEST_F(UiTest, RefusalsSayWhyATapWouldNotReachTheElement) {
  build([](cb::Scene& s) {
    auto& root = canvas(s, "Canvas");
    // Boxes 80 wide placed 100 apart leave gaps of 20, so no element covers its neighbour and a
    // "covered by" answer cannot mask the reason under test.
    auto at = [](float x) { return Box{.position = {x, 0}, .size = {80, 80}}; };
    auto& good = button(s, root, "Good", at(-500));
    // Anchors from 0 to 1 with zero size stretch the label over the whole button, so a tap on the
    // button's middle meets the label first.
    auto& label =
        element(s, good, "Label", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, 0}});
    label.add<ui::Text>()->text = "Go";
    button(s, root, "Off", at(-400)).setActive(false);
    button(s, root, "Zero", {.position = {-300, 0}, .size = {0, 80}});
    // 5000 to the right of the centre is far beyond the screen edge.
    button(s, root, "Away", at(5000));
    button(s, root, "Locked", at(-200)).get<ui::Button>()->interactable = false;
    image(s, root, "Picture", at(-100));
    auto& group =
        element(s, root, "Group", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, 0}});
    // The flag is set on the group and not on the button inside, so the refusal has to come from
    // looking at the ancestors.
    group.add<ui::CanvasGroup>()->interactable = false;
    button(s, group, "Grouped", at(0));
    auto& off = canvas(s, "OffCanvas");
    // Disables the Canvas component while its object stays active; the button below must still
    // count as hidden.
    off.get<ui::Canvas>()->setEnabled(false);
    button(s, off, "Inside", at(100));
  });
  struct Case {
    const char* path;
    std::optional<std::string> refusal;
  } cases[] = {
      {"/Canvas/Good", std::nullopt},
      {"/Canvas/Good/Label", std::nullopt},  // the label's tap goes to its button
      {"/Canvas/Off", "hidden"},
      {"/Canvas/Zero", "hidden"},
      {"/Canvas/Away", "hidden"},
      {"/OffCanvas/Inside", "hidden"},
      {"/Canvas/Locked", "not interactable"},
      {"/Canvas/Picture", "not interactable"},
      {"/Canvas/Group/Grouped", "not interactable"},
  };
  for (const auto& c : cases) EXPECT_EQ(ui.tapRefusal(find(c.path)), c.refusal) << c.path;

  // A refused tap must return its reason and also leave the listener uncalled, so both the result
  // and the counters are checked.
  int locked = 0, good = 0;
  get<ui::Button>("/Canvas/Locked").onClick.addListener([&] { ++locked; });
  get<ui::Button>("/Canvas/Good").onClick.addListener([&] { ++good; });
  EXPECT_EQ(ui.tap(find("/Canvas/Locked")), "not interactable");
  EXPECT_EQ(ui.tap(find("/Canvas/Good/Label")), std::nullopt);
  EXPECT_EQ(locked, 0);
  EXPECT_EQ(good, 1);
}

// A 200 square turned by 45 degrees reaches 141 from its centre along the axes. The point 135
// above the centre is inside it but outside the unturned square, and the point (90, 90) away is
// the reverse: 90 + 90 exceeds 141.
TEST_F(UiTest, RotatedElementIsHitOnlyInsideItsShape) {
  build([](cb::Scene& s) { image(s, canvas(s, "Canvas"), "Diamond", {.size = {200, 200}}); });
  get<ui::RectTransform>("/Canvas/Diamond").rotation = 45;
  frame();
  auto* diamond = &get<ui::Image>("/Canvas/Diamond");
  EXPECT_EQ(ui.raycast({640, 360}), diamond);
  EXPECT_EQ(ui.raycast({640, 360 - 135}), diamond);
  // Inside the bounding box, outside the turned square.
  EXPECT_EQ(ui.raycast({640 + 90, 360 + 90}), nullptr);
}

// View spans x 540 to 740 and Row 710 to 810, so Row straddles the mask's right edge.
TEST_F(UiTest, RectMaskClipsDrawingAndTouches) {
  build([](cb::Scene& s) {
    auto& view = image(s, canvas(s, "Canvas"), "View", {.size = {200, 200}}, kBlue);
    view.add<ui::RectMask>();
    button(s, view, "Row", {.position = {120, 0}, .size = {100, 50}});
  });
  auto* row = &get<ui::Image>("/Canvas/View/Row");
  EXPECT_EQ(ui.raycast({735, 360}), row);      // inside the view
  EXPECT_EQ(ui.raycast({765, 360}), nullptr);  // the part of the row outside the view
  // The row is drawn (it sticks out) but clipped to the view.
  const auto& list = ui.drawList();
  // Two quads: View's comes first, then Row's, starting at vertex 4.
  ASSERT_EQ(list.vertices.size(), 8u);
  // The right edge is still 640 + 120 + 50 = 810: the vertices are not cut, the command's clip
  // does that work.
  EXPECT_NEAR(quadBounds(list, 4, 4).max().x, 810, 1e-3f);
  ASSERT_FALSE(list.commands.empty());
  // The clip is x, y, width, height: 640 - 100 and 360 - 100, then the view's size.
  EXPECT_EQ(list.commands.back().clip, glm::ivec4(540, 260, 200, 200));
}

TEST_F(UiTest, KeysSelectMoveAndSubmit) {
  build([](cb::Scene& s) {
    auto& root = canvas(s, "Canvas");
    button(s, root, "Left", {.position = {-200, 0}});
    button(s, root, "Right", {.position = {200, 0}});
  });
  int left = 0, right = 0;
  get<ui::Button>("/Canvas/Left").onClick.addListener([&] { ++left; });
  get<ui::Button>("/Canvas/Right").onClick.addListener([&] { ++right; });
  key("Right");  // nothing selected yet: arrows are the bus's
  EXPECT_EQ(ui.selected(), nullptr);
  key("Tab");
  EXPECT_EQ(ui.selected(), &get<ui::Button>("/Canvas/Left"));
  EXPECT_EQ(get<ui::Image>("/Canvas/Left").tint(),
            get<ui::Button>("/Canvas/Left").highlightedColor);
  // With a selection in place, the same arrow that did nothing before now moves to the button on
  // that side.
  key("Right");
  EXPECT_EQ(ui.selected(), &get<ui::Button>("/Canvas/Right"));
  key("Return");
  EXPECT_EQ(right, 1);
  EXPECT_EQ(left, 0);
  // A touch takes over from the keys.
  tap({10, 10});
  EXPECT_EQ(ui.selected(), nullptr);
}

TEST_F(UiTest, GraphicWithoutRectTransformIsReportedOnceAndSkipped) {
  // The capture has to exist before the scene is built, or a message logged during build would be
  // missed.
  cb::LogCapture log;
  build([](cb::Scene& s) {
    auto& root = canvas(s, "Canvas");
    // Created directly on the scene instead of through the fixture's helpers, so the image has no
    // RectTransform.
    s.create("Loose", &root).add<ui::Image>();
  });
  // Further frames meet the same faulty object again; the count must stay at one.
  frame();
  frame();
  EXPECT_EQ(log.count("/Canvas/Loose has no RectTransform"), 1);
  EXPECT_TRUE(ui.drawList().vertices.empty());
}

}  // namespace
}  // namespace uitest
