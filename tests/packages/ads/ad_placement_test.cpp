/*
 * Checks where placeBanner() puts a banner among rectangles it must keep clear of, and that it
 * returns nothing when no spot fits. Each result is tested for overlap and for staying on the
 * screen, and against an exact position where the case gives one.
 */
#include <gtest/gtest.h>

#include "packages/ads/ad_placement.hpp"

namespace {

using cb::ui::Rect;

// The comparisons are strict, so rectangles that only share an edge do not overlap: one ending at
// y 420 is clear of one starting at 420.
bool overlap(const Rect& a, const Rect& b) {
  return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

// A 1280 by 720 screen in pixels, origin top left.
constexpr glm::vec2 kScreen{1280, 720};
constexpr glm::vec2 kRect{300, 250};

TEST(AdPlacement, ABannerStaysHomeWhenFreeAndOtherwiseTakesTheNearestFreeSpotClearOfEveryKeepOut) {
  struct Case {
    const char* name;
    glm::vec2 anchor;
    std::vector<Rect> keepOut;
    glm::vec2 expectedMin;  // negative: only checked to be clear
  };
  // A Rect is its minimum corner and its size: 860 + 420 = 1280 and 420 + 300 = 720, the screen's
  // bottom right corner.
  const Rect pedals{{860, 420}, {420, 300}};  // bottom right
  const Rect steering{{0, 420}, {420, 300}};  // bottom left
  const Rect panel{{340, 110}, {600, 500}};   // a centred card
  // A 320 wide banner centred at the top would span x 480 to 800 and so cover this marker at 618
  // to 662.
  const Rect marker{{618, 0}, {44, 44}};      // on the top edge, centre
  // The anchor's y counts up from the bottom while pixels count down, so {1, 0} is the bottom
  // right: 1280 - 300 = 980 and 720 - 250 = 470. Above the pedals an 8 pixel margin is kept,
  // giving y = 162.
  const Case cases[] = {
      {"nothing in the way: its own corner", {1, 0}, {}, {980, 470}},
      {"a keep-out elsewhere leaves it home", {1, 0}, {steering}, {980, 470}},
      {"the pedals push it up the right edge", {1, 0}, {pedals}, {980, 420 - 8 - 250}},
      {"pedals, steering and a panel: the room left beside the card",
       {1, 0},
       {pedals, steering, panel},
       {-1, -1}},
      {"the top banner moves clear of the marker", {0.5f, 1}, {marker}, {-1, -1}},
  };
  for (const auto& c : cases) {
    glm::vec2 size = c.anchor.y == 1 ? glm::vec2(320, 50) : kRect;
    auto at = cb::placeBanner(kScreen, size, c.anchor, c.keepOut);
    ASSERT_TRUE(at) << c.name;
    for (const auto& k : c.keepOut) EXPECT_FALSE(overlap(*at, k)) << c.name;
    EXPECT_GE(at->min.x, 0) << c.name;
    EXPECT_GE(at->min.y, 0) << c.name;
    EXPECT_LE(at->max().x, kScreen.x) << c.name;
    EXPECT_LE(at->max().y, kScreen.y) << c.name;
    if (c.expectedMin.x >= 0) {
      EXPECT_NEAR(at->min.x, c.expectedMin.x, 0.5) << c.name;
    }
    if (c.expectedMin.y >= 0) {
      EXPECT_NEAR(at->min.y, c.expectedMin.y, 0.5) << c.name;
    }
  }
}

TEST(AdPlacement, NoRoomAnywhereLeavesTheBannerOff) {
  EXPECT_FALSE(cb::placeBanner(kScreen, kRect, {1, 0}, {Rect{{0, 0}, kScreen}}));
  EXPECT_FALSE(cb::placeBanner({200, 200}, kRect, {1, 0}, {}))
      << "a screen smaller than the banner";
  // A gap of room narrower than the banner plus its margin is no room.
  const std::vector<Rect> tight{{{0, 0}, {1280, 300}}, {{0, 545}, {1280, 175}}};
  // The free band runs from y 300 to 545, which is 245 pixels against a banner height of 250.
  EXPECT_FALSE(cb::placeBanner(kScreen, kRect, {1, 0}, tight));
}

}  // namespace
