#include "engine/render/range_allocator.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs taken and given back in turn; each step's start (taking) and the free runs after it.
TEST(RangeAllocator, TakesTheLowestFitAndJoinsWhatIsGivenBack) {
  using Runs = std::map<std::uint32_t, std::uint32_t>;
  struct Step {
    bool take;
    std::uint32_t at, count;  // at: expected start when taking, the start given back otherwise
    Runs freeAfter;
  };
  const std::vector<Step> steps = {
      {true, 0, 10, {{10, 90}}},
      {true, 10, 20, {{30, 70}}},
      {true, 30, 30, {{60, 40}}},
      {false, 10, 20, {{10, 20}, {60, 40}}},
      {true, 10, 5, {{15, 15}, {60, 40}}},          // the lowest free run that fits
      {true, 60, 16, {{15, 15}, {76, 24}}},         // too long for the gap: the next one
      {false, 30, 30, {{15, 45}, {76, 24}}},        // joins the free run before it
      {false, 60, 16, {{15, 85}}},                  // and both sides
      {false, 0, 10, {{0, 10}, {15, 85}}},
      {false, 10, 5, {{0, 100}}},                   // emptied: one run again
  };
  cb::RangeAllocator ranges(100);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    const Step& s = steps[i];
    if (s.take) {
      EXPECT_EQ(ranges.take(s.count), s.at);
    } else {
      ranges.give(s.at, s.count);
    }
    EXPECT_EQ(ranges.freeRuns(), s.freeAfter);
  }
  EXPECT_TRUE(ranges.empty());
}

TEST(RangeAllocator, RefusesWhatDoesNotFit) {
  cb::RangeAllocator ranges(8);
  EXPECT_FALSE(ranges.take(9));
  EXPECT_FALSE(ranges.take(0));
  ASSERT_EQ(ranges.take(8), 0u);
  EXPECT_FALSE(ranges.take(1));
  EXPECT_EQ(ranges.used(), 8u);
  ranges.give(0, 8);
  EXPECT_EQ(ranges.take(3), 0u);
}

}  // namespace
