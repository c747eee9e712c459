// Lane geometry and the grid's road network: lanes, connectors, stop lines, loops and conflicts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "packages/traffic/grid_lanes.hpp"
#include "packages/traffic/traffic_lane.hpp"
#include "packages/traffic/traffic_network.hpp"

namespace {

TEST(TrafficLane, PointsAndDirectionsAlongOpenAndClosedLanes) {
  cb::TrafficLane open;
  open.points = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}};
  open.prepare();
  cb::TrafficLane loop = open;
  loop.loop = true;
  loop.prepare();
  struct Case {
    const char* name;
    const cb::TrafficLane* lane;
    float at;
    glm::vec3 point, direction;
  };
  const float closing = 10 * std::sqrt(2.0f);
  const Case cases[] = {
      {"start", &open, 0, {0, 0, 0}, {0, 0, 1}},
      {"first leg", &open, 4, {0, 0, 4}, {0, 0, 1}},
      {"second leg", &open, 15, {5, 0, 10}, {1, 0, 0}},
      {"beyond the end goes on straight", &open, 22, {12, 0, 10}, {1, 0, 0}},
      {"loop closing leg",
       &loop,
       20 + closing / 2,
       {5, 0, 5},
       {-std::sqrt(0.5f), 0, -std::sqrt(0.5f)}},
      {"loop wraps round", &loop, 20 + closing + 4, {0, 0, 4}, {0, 0, 1}},
      {"loop backwards", &loop, -closing / 2, {5, 0, 5}, {-std::sqrt(0.5f), 0, -std::sqrt(0.5f)}},
  };
  EXPECT_FLOAT_EQ(open.length(), 20.0f);
  EXPECT_FLOAT_EQ(loop.length(), 20.0f + closing);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const glm::vec3 p = c.lane->pointAt(c.at), d = c.lane->directionAt(c.at);
    EXPECT_NEAR(glm::length(p - c.point), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(d - c.direction), 0.0f, 1e-4f);
  }
  // The right-angled corner is taken slowly; a straight point is no bend at all.
  EXPECT_LT(open.bendSpeed(1), 5.0f);
  EXPECT_TRUE(std::isinf(open.bendSpeed(0)));
}

TEST(TrafficLane, TighterBendsAreTakenSlower) {
  // Quarter circles sampled every metre, as the grid's turns are.
  auto arc = [](float radius) {
    cb::TrafficLane l;
    const int n = static_cast<int>(std::ceil(radius * 1.5708f));
    for (int i = 0; i <= n; ++i) {
      const float u = 1.5708f * static_cast<float>(i) / static_cast<float>(n);
      l.points.push_back({radius * (1 - std::cos(u)), 0, radius * std::sin(u)});
    }
    l.prepare();
    return l.bendSpeed(n / 2);
  };
  const float tight = arc(3.25f), wide = arc(10.25f);
  EXPECT_LT(tight, wide);
  // About the speed that keeps the sideways pull at its limit: v² = a·r.
  EXPECT_NEAR(wide, std::sqrt(cb::TrafficLane::kLateralAcceleration * 10.25f), 0.5f);
}

class GridNetwork : public ::testing::Test {
 protected:
  cb::TrafficGrid grid;  // the city's own: 7 × 7 roads 100 m apart, two lanes each way
  cb::TrafficNetworkPtr net = cb::buildGridNetwork(grid);

  // The connector through `node` entering heading `heading`, of the given turn, from the lane
  // `offset` metres right of the road's centre line.
  int connector(int node, glm::vec3 heading, cb::TurnKind turn, float offset) const {
    const glm::vec3 right{heading.z, 0, -heading.x};
    for (int i = 0; i < net->laneCount(); ++i) {
      const cb::TrafficLane& l = net->lane(i);
      if (l.junction != node || l.turn != turn || glm::dot(l.directionAt(0), heading) < 0.99f)
        continue;
      if (std::abs(glm::dot(l.points.front() - net->node(node).position, right) - offset) < 0.01f)
        return i;
    }
    return -1;
  }
};

TEST_F(GridNetwork, EveryLaneLeadsOnAndStopLinesGuardTheSignalisedCrossings) {
  int segments = 0, withStop = 0;
  for (int i = 0; i < net->laneCount(); ++i) {
    const cb::TrafficLane& l = net->lane(i);
    SCOPED_TRACE(l.name);
    EXPECT_FALSE(l.next.empty());
    for (int n : l.next) {
      // Each lane ends where the next begins, heading the same way.
      EXPECT_NEAR(glm::length(l.pointAt(l.length()) - net->lane(n).points.front()), 0.0f, 1e-3f);
      EXPECT_NEAR(glm::dot(l.directionAt(l.length()), net->lane(n).directionAt(0)), 1.0f, 0.02f);
    }
    if (l.junction >= 0) continue;
    ++segments;
    EXPECT_NEAR(l.length(), 100.0f - 2 * (grid.halfRoad() + grid.stopLineSetback), 1e-3f);
    for (const cb::LaneStop& s : l.stops) {
      ++withStop;
      EXPECT_FLOAT_EQ(s.distance, l.length());
      const glm::vec3 crossing = net->node(s.node).position;
      EXPECT_NEAR(glm::length(crossing - l.pointAt(l.length())), std::hypot(8.5f, 1.75f), 3.6f);
      EXPECT_GT(glm::dot(crossing - l.pointAt(0), l.directionAt(0)), 0.0f);
    }
  }
  // Seven roads each way, six blocks long, two directions, two lanes.
  EXPECT_EQ(segments, 2 * 7 * 6 * 2 * 2);
  // 25 signalised crossings, four approaches of two lanes.
  EXPECT_EQ(withStop, 25 * 4 * 2);
  EXPECT_NEAR(net->drivingLength(), segments * 83.0f, 1.0f);
}

TEST_F(GridNetwork, RightTurnsMakeALoopRoundTheBlock) {
  // Round the block north-east of the crossing at the centre of the city (x = 0, z = 0).
  const std::vector<int> loop = cb::gridBlockLoop(grid, *net, 3, 3);
  ASSERT_EQ(loop.size(), 8u);  // four sides, four corners
  glm::vec3 lo{1e9f}, hi{-1e9f};
  for (std::size_t i = 0; i < loop.size(); ++i) {
    const cb::TrafficLane& l = net->lane(loop[i]);
    const int next = loop[(i + 1) % loop.size()];
    EXPECT_NE(std::find(l.next.begin(), l.next.end(), next), l.next.end());
    if (l.junction >= 0) {
      EXPECT_EQ(l.turn, cb::TurnKind::Right);
    }
    lo = glm::min(lo, l.points.front());
    hi = glm::max(hi, l.points.front());
  }
  // Round the block east of x = 0 and north of z = 0, in the kerb lanes.
  EXPECT_NEAR(lo.x, 5.25f, 0.01f);
  EXPECT_NEAR(hi.x, 100 - 5.25f, 0.01f);
  EXPECT_NEAR(lo.z, 5.25f, 0.01f);
  EXPECT_NEAR(hi.z, 100 - 5.25f, 0.01f);
  EXPECT_EQ(loop.front(), cb::gridLane(grid, *net, 3, 3, cb::Approach::North, 0));
  // The corner of the grid has a block to its north-east, the last row none.
  EXPECT_EQ(cb::gridBlockLoop(grid, *net, 0, 0).size(), 8u);
  EXPECT_TRUE(cb::gridBlockLoop(grid, *net, 3, 6).empty());
}

TEST_F(GridNetwork, ConnectorsThatCrossConflictAndSideBySideOnesDoNot) {
  const int node = cb::gridNode(grid, 3, 3);  // the crossing at the centre
  const glm::vec3 north{0, 0, 1}, south{0, 0, -1}, east{1, 0, 0};
  const int leftFromSouth = connector(node, north, cb::TurnKind::Left, 1.75f);
  const int rightFromSouth = connector(node, north, cb::TurnKind::Right, 5.25f);
  const int straightNorthInner = connector(node, north, cb::TurnKind::Straight, 1.75f);
  const int straightNorthKerb = connector(node, north, cb::TurnKind::Straight, 5.25f);
  const int straightSouthInner = connector(node, south, cb::TurnKind::Straight, 1.75f);
  const int straightSouthKerb = connector(node, south, cb::TurnKind::Straight, 5.25f);
  const int straightEast = connector(node, east, cb::TurnKind::Straight, 5.25f);
  const int leftFromNorth = connector(node, south, cb::TurnKind::Left, 1.75f);
  for (int c : {leftFromSouth, rightFromSouth, straightNorthInner, straightNorthKerb,
                straightSouthInner, straightSouthKerb, straightEast, leftFromNorth})
    ASSERT_GE(c, 0);
  auto conflict = [&](int a, int b) {
    const auto& list = net->conflicts(a);
    return std::find(list.begin(), list.end(), b) != list.end();
  };
  struct Case {
    const char* name;
    int a, b;
    bool conflicts;
  };
  const Case cases[] = {
      {"left turn across oncoming inner lane", leftFromSouth, straightSouthInner, true},
      {"left turn across oncoming kerb lane", leftFromSouth, straightSouthKerb, true},
      {"straight across straight", straightNorthKerb, straightEast, true},
      {"right turn into the cross road's lane", rightFromSouth, straightEast, true},
      {"oncoming straights", straightNorthInner, straightSouthInner, false},
      {"side by side straights", straightNorthInner, straightNorthKerb, false},
      {"opposite left turns pass each other", leftFromSouth, leftFromNorth, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(conflict(c.a, c.b), c.conflicts);
    EXPECT_EQ(conflict(c.b, c.a), c.conflicts);
  }
}

TEST(TrafficNetwork, BrokenLinksAreDroppedNotFollowed) {
  cb::TrafficNetwork net;
  cb::TrafficLane a;
  a.points = {{0, 0, 0}, {0, 0, 10}};
  a.next = {7};
  a.stops = {{5, 3, cb::Approach::South}};
  net.addLane(a);
  net.finalise();
  EXPECT_TRUE(net.lane(0).next.empty());
  EXPECT_EQ(net.lane(0).stops[0].node, -1);
  EXPECT_EQ(net.signal(3), nullptr);
}

}  // namespace
