#include <gtest/gtest.h>

#include "packages/traffic/grid_lanes.hpp"
#include "packages/traffic/lane_route.hpp"

namespace {

// A 3 x 3 grid of crossings 100 m apart, south-west corner at the origin: x east, z north,
// traffic on the right.
cb::TrafficGrid smallGrid() {
  cb::TrafficGrid g;
  g.origin = {0, 0};
  g.columns = 3;
  g.rows = 3;
  return g;
}

// Every point of the route lies on a lane it drives, going that lane's way, and changes lanes
// over a stretch of road.
void expectOnOwnSide(const cb::LaneRoute& r) {
  for (std::size_t i = 1; i < r.points.size(); ++i) {
    glm::vec3 d = r.points[i] - r.points[i - 1];
    if (glm::length(d) < 0.5f) continue;
    d = glm::normalize(d);
    glm::vec3 mid = (r.points[i] + r.points[i - 1]) * 0.5f;
    // Inside a crossing the turns cross the centre lines.
    auto nearLine = [](float v) { return std::abs(v - std::round(v / 100.0f) * 100.0f) < 10.0f; };
    // Outside the crossings' boxes it runs along the road: a lane change drifts across, never
    // steps (not even where the new lane leaves the crossing).
    auto inBox = [](float v) { return std::abs(v - std::round(v / 100.0f) * 100.0f) < 6.9f; };
    if (!(inBox(mid.x) && inBox(mid.z))) {
      EXPECT_GT(std::max(std::abs(d.x), std::abs(d.z)), 0.9f) << "at " << mid.x << "," << mid.z;
    }
    if (nearLine(mid.x) && nearLine(mid.z)) continue;
    // Right of the direction of travel lies the kerb: on an east-west road (z = 0, 100, 200)
    // eastbound traffic is south of the centre line, and so on.
    if (std::abs(d.x) > 0.95f) {
      float centre = std::round(mid.z / 100.0f) * 100.0f;
      EXPECT_LT((mid.z - centre) * d.x, 0.0f) << "at " << mid.x << "," << mid.z;
    } else if (std::abs(d.z) > 0.95f) {
      float centre = std::round(mid.x / 100.0f) * 100.0f;
      EXPECT_GT((mid.x - centre) * d.z, 0.0f) << "at " << mid.x << "," << mid.z;
    }
  }
}

TEST(LaneRoute, KeepsToTheRightAndTurnsThroughTheCrossings) {
  const cb::TrafficGrid g = smallGrid();
  auto net = cb::buildGridNetwork(g);
  struct Case {
    const char* name;
    glm::vec3 from, forward, to, targetForward;
  };
  const Case cases[] = {
      // Eastbound in the inner lane of the south road, to the kerb lane of the middle road north.
      {"right turn", {40, 0, -5.25f}, {1, 0, 0}, {105.25f, 0, 50}, {0, 0, 1}},
      // Eastbound, to the westbound kerb lane of the same road: round a block.
      {"behind, other way", {40, 0, -1.75f}, {1, 0, 0}, {20, 0, 5.25f}, {-1, 0, 0}},
      // Northbound, left turn to westbound on the middle road.
      {"left turn", {101.75f, 0, 30}, {0, 0, 1}, {40, 0, 105.25f}, {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cb::LaneRoute r = cb::findLaneRoute(*net, c.from, c.forward, c.to, c.targetForward);
    ASSERT_TRUE(r.found());
    EXPECT_LT(glm::distance(r.points.front(), c.from), 5.0f);
    EXPECT_LT(glm::distance(r.points.back(), c.to), 5.0f);
    EXPECT_GT(r.lanes.size(), 1u);
    expectOnOwnSide(r);
    // A turn through a signalised crossing passes its stop line, listed in driving order.
    for (std::size_t k = 1; k < r.stops.size(); ++k)
      EXPECT_GE(r.stops[k].along, r.stops[k - 1].along);
  }
}

TEST(LaneRoute, TheStopLineOfTheCrossingAheadIsOnTheRoute) {
  cb::TrafficGrid g = smallGrid();
  g.signalised = [](int, int) { return true; };
  auto net = cb::buildGridNetwork(g);
  // Northbound from the south-middle crossing's north arm on to the middle crossing and beyond.
  cb::LaneRoute r =
      cb::findLaneRoute(*net, {101.75f, 0, 20}, {0, 0, 1}, {101.75f, 0, 160}, {0, 0, 1});
  ASSERT_TRUE(r.found());
  ASSERT_FALSE(r.stops.empty());
  EXPECT_EQ(r.stops.front().node, cb::gridNode(g, 1, 1));
  EXPECT_NEAR(r.stops.front().position.z, 100 - g.halfRoad() - g.stopLineSetback, 2.0f);
  EXPECT_NEAR(r.stops.front().along, r.stops.front().position.z - 20, 2.0f);
}

TEST(LaneRoute, NothingWhenEitherEndIsOffTheLanes) {
  auto net = cb::buildGridNetwork(smallGrid());
  EXPECT_FALSE(
      cb::findLaneRoute(*net, {50, 0, 50}, {1, 0, 0}, {101.75f, 0, 50}, {0, 0, 1}).found());
  EXPECT_FALSE(cb::findLaneRoute(*net, {40, 0, -1.75f}, {1, 0, 0}, {50, 0, 50}, {0, 0, 1}).found());
}

}  // namespace
