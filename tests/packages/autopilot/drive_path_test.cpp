// The path geometry the autopilot steers and plans its speed by.

#include "packages/autopilot/drive_path.hpp"

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

namespace cb {
namespace {

// North 10 m, then east 10 m.
DrivePath corner() { return DrivePath({{0, 0, 0}, {0, 0, 10}, {0, 0, 10.01f}, {10, 0, 10}}); }

TEST(DrivePath, MeasuresAlongAndRunsOnPastTheEnd) {
  const DrivePath p = corner();
  ASSERT_EQ(p.points().size(), 3u) << "the point a centimetre on is dropped";
  EXPECT_FLOAT_EQ(p.length(), 20);
  struct Case {
    float s;
    glm::vec3 point;
  };
  const Case cases[] = {{-3, {0, 0, 0}}, {4, {0, 0, 4}}, {15, {5, 0, 10}}, {26, {16, 0, 10}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s);
    const glm::vec3 at = p.pointAt(c.s);
    EXPECT_NEAR(at.x, c.point.x, 1e-4);
    EXPECT_NEAR(at.z, c.point.z, 1e-4);
  }
  EXPECT_NEAR(p.directionAt(15).x, 1, 1e-5);
}

TEST(DrivePath, ProjectsWithTheSideOfTravel) {
  const DrivePath p = corner();
  struct Case {
    const char* name;
    glm::vec3 q;
    float s, offset;
  };
  const Case cases[] = {
      {"right of the first leg", {2, 0, 3}, 3, 2},
      {"left of the second leg", {6, 0, 12}, 16, -2},
      {"past the end on the line", {14, 0, 10}, 24, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DrivePath::Projection at = p.project(c.q, 0, p.length());
    EXPECT_NEAR(at.s, c.s, 1e-4);
    EXPECT_NEAR(at.offset, c.offset, 1e-4);
  }
  // Only the pieces within the window are searched: a later leg that is nearer is not taken.
  const DrivePath::Projection early = p.project({3, 0, 9.5f}, 0, 5);
  EXPECT_LE(early.s, 10.0f);
}

TEST(DrivePath, TurnAngleCountsTheBendsWithinTheSpan) {
  const DrivePath p = corner();
  EXPECT_NEAR(p.turnAngle(2, 5), 0, 1e-5) << "the bend lies beyond the span";
  EXPECT_NEAR(p.turnAngle(6, 8), glm::half_pi<float>(), 1e-4);
  EXPECT_NEAR(p.turnAngle(12, 8), 0, 1e-5) << "the bend lies behind";
  const DrivePath zigzag({{0, 0, 0}, {0, 0, 5}, {5, 0, 5}, {5, 0, 10}});
  EXPECT_NEAR(zigzag.turnAngle(0, 20), glm::pi<float>(), 1e-4) << "left and right both count";
}

}  // namespace
}  // namespace cb
