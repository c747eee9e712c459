#include <gtest/gtest.h>

#include "packages/waypoints/path_curve.hpp"

namespace {

// An L-shaped city path with uneven legs: 40 m east, then 10 m north, then 30 m east again.
const std::vector<glm::vec3> kZigZag = {{0, 0, 0}, {40, 0, 0}, {40, 0, 10}, {70, 0, 10}};

float distanceTo(const cb::PathCurve& c, glm::vec3 p) {
  float best = 1e9f;
  for (const auto& s : c.samples()) best = std::min(best, glm::length(s - p));
  return best;
}

}  // namespace

TEST(PathCurve, LinearRunsStraightThroughTheCornersAndOnPastTheEnds) {
  cb::PathCurve c(kZigZag, cb::PathSmoothing::Linear);
  EXPECT_FLOAT_EQ(c.length(), 80.0f);
  EXPECT_EQ(c.pointAt(45), glm::vec3(40, 0, 5));
  EXPECT_EQ(c.directionAt(45), glm::vec3(0, 0, 1));
  EXPECT_EQ(c.pointAt(85), glm::vec3(75, 0, 10));  // the look-ahead past the end
  EXPECT_EQ(c.pointAt(-5), glm::vec3(-5, 0, 0));
}

TEST(PathCurve, RoundedCornersKeepTheLegsStraightAndStayInsideTheTurns) {
  cb::PathCurve c(kZigZag, cb::PathSmoothing::RoundedCorners, 8);
  EXPECT_EQ(c.pointAt(20), glm::vec3(20, 0, 0));
  EXPECT_LT(c.length(), 80.0f);
  for (const auto& s : c.samples()) {
    EXPECT_GE(s.z, 0.0f);
    EXPECT_LE(s.z, 10.0f);
    EXPECT_GE(s.x, 0.0f);
    EXPECT_LE(s.x, 70.0f);
  }
  // The short leg limits both curves to half of it; they meet in its middle.
  EXPECT_LT(distanceTo(c, {40, 0, 5}), 1e-4f);
  EXPECT_LT(distanceTo(c, {40, 0, 0}), 3.0f);
  EXPECT_LT(glm::length(c.pointAt(c.length()) - kZigZag.back()), 1e-4f);
  // No kinks: neighbouring sample directions never differ by more than a few degrees.
  const auto& s = c.samples();
  for (std::size_t i = 2; i < s.size(); ++i) {
    float cosine = glm::dot(glm::normalize(s[i] - s[i - 1]), glm::normalize(s[i - 1] - s[i - 2]));
    EXPECT_GT(cosine, std::cos(glm::radians(10.0f))) << "at sample " << i;
  }
}

TEST(PathCurve, CatmullRomPassesEveryCornerWithoutLooping) {
  cb::PathCurve c(kZigZag, cb::PathSmoothing::CatmullRom);
  for (const auto& corner : kZigZag) EXPECT_LT(distanceTo(c, corner), 1e-4f);
  EXPECT_GT(c.length(), 80.0f);
  EXPECT_LT(c.length(), 84.0f);
  for (const auto& s : c.samples()) {
    EXPECT_GT(s.z, -2.5f);
    EXPECT_LT(s.z, 12.5f);
  }
  // Leaving and arriving along the first and last legs.
  EXPECT_NEAR(glm::dot(c.directionAt(0), glm::vec3(1, 0, 0)), 1.0f, 1e-3f);
  EXPECT_NEAR(glm::dot(c.directionAt(c.length()), glm::vec3(1, 0, 0)), 1.0f, 1e-3f);
  EXPECT_LT(glm::length(c.pointAt(c.length()) - kZigZag.back()), 1e-4f);
}

TEST(PathCurve, RepeatedCornersCountOnceAndOneCornerIsAPointPath) {
  cb::PathCurve c({{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, cb::PathSmoothing::CatmullRom);
  EXPECT_EQ(c.corners().size(), 1u);
  EXPECT_EQ(c.length(), 0.0f);
  EXPECT_EQ(c.pointAt(5), glm::vec3(1, 2, 3));
  EXPECT_TRUE(cb::PathCurve({}, cb::PathSmoothing::Linear).empty());
}
