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

// A lane turning right at a crossing on a tight arc (1.75 m), between long straights: rounded
// to a wider radius, the line keeps tangent to both straights, never strays outside the corner
// the straights make, and every point between is `radius` from one centre. Bends too gentle or
// already wide enough are left as they are, and so is all that comes before and after.
TEST(DrivePath, RoundsSharpBendsToTheRadiusGiven) {
  std::vector<glm::vec3> lane;
  for (float z = 0; z < 30; z += 1) lane.push_back({0, 0, z});
  for (int k = 0; k <= 4; ++k) {  // centre (1.75, 30)
    const float a = glm::half_pi<float>() * static_cast<float>(k) / 4;
    lane.push_back({1.75f - 1.75f * std::cos(a), 0, 30 + 1.75f * std::sin(a)});
  }
  for (float x = 2.75f; x < 32; x += 1) lane.push_back({x, 0, 31.75f});

  const std::vector<glm::vec3> round = roundCorners(lane, 10.0f);
  const DrivePath line(round);
  // The straights meet at (0, 31.75): the arc runs from 10 m before that to 10 m after.
  const glm::vec2 centre{10, 21.75f};
  int onArc = 0;
  for (const glm::vec3& q : round) {
    EXPECT_LE(q.z, 31.75f + 1e-3f);
    EXPECT_GE(q.x, -1e-3f);
    if (q.z > 21.75f + 1e-3f && q.x < 10 - 1e-3f) {
      ++onArc;
      EXPECT_NEAR(glm::length(glm::vec2(q.x, q.z) - centre), 10.0f, 1e-3f);
    }
  }
  EXPECT_GE(onArc, 10);
  EXPECT_NEAR(line.directionAt(21).z, 1, 1e-4);
  EXPECT_NEAR(line.directionAt(line.length() - 1).x, 1, 1e-4);
  EXPECT_NEAR(line.length(), 21.75f * 2 + glm::half_pi<float>() * 10, 0.1f);

  // Ahead of it a bend already wide enough, left as it was, with all its points.
  std::vector<glm::vec3> longer;
  for (int k = 0; k < 30; ++k) {  // from (30, -30) heading west round to the lane's start
    const float a = glm::half_pi<float>() * static_cast<float>(k) / 30;
    longer.push_back({30 - 30 * std::sin(a), 0, -30 * std::cos(a)});
  }
  longer.insert(longer.end(), lane.begin(), lane.end());
  const std::vector<glm::vec3> both = roundCorners(longer, 10.0f);
  ASSERT_GT(both.size(), 31u);
  for (std::size_t i = 0; i < 31; ++i) EXPECT_EQ(both[i], longer[i]);
  EXPECT_NEAR(DrivePath(both).length(), glm::half_pi<float>() * 30 + line.length(), 0.2f);

  struct Kept {
    const char* why;
    std::vector<glm::vec3> points;
    float radius;
  };
  const Kept kept[] = {
      {"a gentle bend", {{0, 0, 0}, {0, 0, 20}, {3, 0, 40}}, 10},
      {"as wide already", lane, 1.0f},
  };
  for (const Kept& k : kept) {
    SCOPED_TRACE(k.why);
    const std::vector<glm::vec3> same = roundCorners(k.points, k.radius);
    ASSERT_EQ(same.size(), k.points.size());
    for (std::size_t i = 0; i < same.size(); ++i) EXPECT_EQ(same[i], k.points[i]);
  }
}

}  // namespace
}  // namespace cb
