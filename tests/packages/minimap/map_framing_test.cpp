#include <gtest/gtest.h>

#include "packages/minimap/map_framing.hpp"

namespace {

struct Direction {
  const char* name;
  glm::vec3 heading;  // the bus's forward
  bool headingUp;
  glm::vec3 offset;  // a point relative to the bus
  glm::vec2 seen;    // which way from the picture's centre it shows (signs)
};

}  // namespace

TEST(MapFraming, LooksDownWithTheRightSideUp) {
  const glm::vec3 bus{100, 0, -40};
  const std::vector<Direction> cases = {
      {"north-up: north is up", {1, 0, 0}, false, {0, 0, 10}, {0, 1}},
      {"north-up: east is right", {1, 0, 0}, false, {10, 0, 0}, {1, 0}},
      {"heading-up: ahead is up", {1, 0, 1}, true, {7.0710678f, 0, 7.0710678f}, {0, 1}},
      {"heading-up: the bus's right is right",
       {1, 0, 1},
       true,
       {7.0710678f, 0, -7.0710678f},
       {1, 0}},
      {"heading-up: behind is down", {-1, 0.2f, 0}, true, {10, 0, 0}, {0, -1}},
      {"a heading straight up falls back to north", {0, 1, 0}, true, {0, 0, 10}, {0, 1}},
  };
  for (const Direction& k : cases) {
    SCOPED_TRACE(k.name);
    cb::MapPose pose = cb::topDownPose(bus, k.heading, 120, k.headingUp);
    EXPECT_EQ(pose.position, bus + glm::vec3(0, 120, 0));
    EXPECT_NEAR(glm::dot(pose.rotation * glm::vec3(0, 0, 1), glm::vec3(0, -1, 0)), 1.0f, 1e-5f);
    glm::vec2 centre = cb::mapPoint(bus, pose, 40, 1);
    EXPECT_NEAR(centre.x, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-5f);
    glm::vec2 d = cb::mapPoint(bus + k.offset, pose, 40, 1) - centre;
    // 10 m on a picture 80 m high is an eighth of it.
    EXPECT_NEAR(d.x, k.seen.x * 0.125f, 1e-4f);
    EXPECT_NEAR(d.y, k.seen.y * 0.125f, 1e-4f);
  }
}

TEST(MapFraming, HeadingsCountClockwiseFromNorth) {
  EXPECT_FLOAT_EQ(cb::headingDegrees({0, 0, 1}), 0.0f);
  EXPECT_FLOAT_EQ(cb::headingDegrees({1, 0, 0}), 90.0f);
  EXPECT_FLOAT_EQ(cb::headingDegrees({0, -3, -2}), 180.0f);
  EXPECT_FLOAT_EQ(cb::headingDegrees({-1, 0, 0}), 270.0f);
  EXPECT_FLOAT_EQ(cb::headingDegrees({0, 1, 0}), 0.0f);
}

TEST(MapFraming, BigMapFitsTheWholeCityWithItsMargin) {
  struct Case {
    glm::vec2 min, max;
    float aspect;
    float size;  // expected half height
  };
  const std::vector<Case> cases = {
      {{-300, -300}, {300, 300}, 16.0f / 9, 310},  // square city on a wide screen: height decides
      {{0, 0}, {800, 200}, 16.0f / 9, 410 / (16.0f / 9)},  // a long city: width decides
      {{50, 20}, {-50, -20}, 0.5f, 120},  // corners given the wrong way round, a tall view
  };
  for (const Case& k : cases) {
    cb::MapFit fit = cb::fitMapBounds(k.min, k.max, k.aspect, 10);
    EXPECT_NEAR(fit.orthographicSize, k.size, 1e-3f);
    cb::MapPose pose = cb::topDownPose(fit.centre, {0, 0, 1}, 500, false);
    float lo = 1, hi = 0;
    for (glm::vec2 c : {k.min, k.max, glm::vec2(k.min.x, k.max.y), glm::vec2(k.max.x, k.min.y)}) {
      glm::vec2 p = cb::mapPoint({c.x, 0, c.y}, pose, fit.orthographicSize, k.aspect);
      for (float v : {p.x, p.y}) lo = std::min(lo, v), hi = std::max(hi, v);
    }
    EXPECT_GT(lo, 0.0f);
    EXPECT_LT(hi, 1.0f);
    // No bigger than it needs to be: on the tighter axis the margin is all that is left over.
    glm::vec2 boundsHalf = glm::abs(k.max - k.min) * 0.5f;
    glm::vec2 slack = glm::vec2(fit.orthographicSize * k.aspect, fit.orthographicSize) - boundsHalf;
    EXPECT_NEAR(std::min(slack.x, slack.y), 10.0f, 1e-3f);
  }
}
