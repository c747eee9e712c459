#include "game/play/guidance_route.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/nav/nav_surface.hpp"
#include "engine/nav/nav_system.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/mesh_shapes.hpp"
#include "game/play/bus_lane_router.hpp"
#include "packages/traffic/grid_lanes.hpp"
#include "packages/traffic/lane_route.hpp"
#include "packages/traffic/traffic_manager.hpp"

namespace {

using V = std::vector<glm::vec3>;

TEST(GuidanceRouteGeometry, TrimsTheStartAndMergesStraightRunsAndSlantsLaneChanges) {
  // Leaving the start out: along the first segment, past a corner, never all of a short route.
  struct Trim {
    V points;
    float ahead;
    glm::vec3 first;
    std::size_t size;
  };
  const std::vector<Trim> trims = {
      {{{0, 0, 0}, {0, 0, 20}, {10, 0, 20}}, 5, {0, 0, 5}, 3},
      {{{0, 0, 0}, {0, 0, 4}, {10, 0, 4}}, 6, {2, 0, 4}, 2},
      {{{0, 0, 0}, {0, 0, 3}}, 8, {0, 0, 2}, 2},
      {{{0, 0, 0}, {0, 0, 3}}, 0, {0, 0, 0}, 2},
  };
  for (const Trim& t : trims) {
    V out = game::trimRouteStart(t.points, t.ahead);
    ASSERT_EQ(out.size(), t.size) << t.ahead;
    EXPECT_LT(glm::distance(out.front(), t.first), 1e-4f) << t.ahead;
    EXPECT_EQ(out.back(), t.points.back());
  }

  // A straight lane drawn point by point is one segment; a bend keeps its shape; repeats go.
  V straight;
  for (int z = 0; z <= 50; ++z)
    straight.push_back({0.01f * static_cast<float>(z % 2), 0, float(z)});
  straight.push_back(straight.back());
  EXPECT_EQ(game::mergeStraightRuns(straight, 0.25f).size(), 2u);
  V bend;
  for (int a = 0; a <= 90; a += 5) {
    float r = glm::radians(static_cast<float>(a));
    bend.push_back({10 - 10 * std::cos(r), 0, 10 * std::sin(r)});
  }
  V kept = game::mergeStraightRuns(bend, 0.25f);
  EXPECT_GT(kept.size(), 4u);
  for (std::size_t i = 0; i < bend.size(); ++i) {
    float nearest = 1e9f;
    for (std::size_t k = 0; k + 1 < kept.size(); ++k) {
      glm::vec3 d = kept[k + 1] - kept[k];
      float t = std::clamp(glm::dot(bend[i] - kept[k], d) / glm::dot(d, d), 0.0f, 1.0f);
      nearest = std::min(nearest, glm::distance(bend[i], kept[k] + d * t));
    }
    EXPECT_LE(nearest, 0.26f) << "bend point " << i;
  }

  // A lane change (a sideways step between two runs the same way) becomes a slant.
  V change = {{0, 0, 0}, {0, 0, 40}, {3.5f, 0, 40}, {3.5f, 0, 80}};
  V eased = game::easeLaneChanges(change);
  ASSERT_EQ(eased.size(), 4u);
  glm::vec3 slant = eased[2] - eased[1];
  EXPECT_GT(slant.z, 10.0f);
  EXPECT_NEAR(slant.x, 3.5f, 1e-4f);
  EXPECT_EQ(eased.front(), change.front());
  EXPECT_EQ(eased.back(), change.back());
  // A turn is no lane change.
  V turn = {{0, 0, 0}, {0, 0, 40}, {3.5f, 0, 40}, {40, 0, 40}};
  EXPECT_EQ(game::easeLaneChanges(turn), turn);
}

// A bus (a 12 m box) on a two-by-two grid of two-lane roads with right-hand traffic, or on a
// bare L of drivable navmesh when the scene has no lanes.
class GuidanceRouteTest : public ::testing::Test {
 protected:
  cb::NavSystem nav;
  cb::Engine engine;
  cb::SceneObject* bus = nullptr;
  cb::TrafficGrid grid;
  bool withLanes = true;

  GuidanceRouteTest() {
    cb::Log::get().setEcho(false);
    engine.addSystem(&nav);
    grid.origin = {0, 0};
    grid.columns = grid.rows = 2;
    engine.registerScene("City", [this](cb::Scene& s) {
      if (withLanes) {
        auto* traffic = s.create("Traffic").add<cb::TrafficManager>();
        traffic->maxCars = 0;
        traffic->setNetwork(cb::buildGridNetwork(grid));
      } else {
        auto* road = s.create("Road").add<cb::NavSurface>();
        road->setQuad({0, 0, 0}, {60, 0, 0}, {60, 0, 10}, {0, 0, 10});
        road->addQuad({50, 0, 10}, {60, 0, 10}, {60, 0, 60}, {50, 0, 60});
      }
      bus = &s.create("Bus");
      s.create("Body", bus)
          .add<cb::MeshRenderer>(cb::share(cb::makeBox({2.5f, 3, 12})),
                                 cb::makeMaterial({1, 1, 1, 1}));
    });
  }
  void load() {
    ASSERT_TRUE(engine.loadSceneNow("City"));
    engine.runFrame(1.0 / 60);
  }
};

TEST_F(GuidanceRouteTest, RunsAlongTheBusSideLanesFromAheadOfItsNoseEvenToATargetBehindIt) {
  load();
  // Northbound on the west road (x = 0), in its kerb lane: x = +5.25.
  bus->setPositionAndRotation({5.25f, 0, 30}, glm::quat(1, 0, 0, 0));
  engine.runFrame(1.0 / 60);
  game::GuidanceStart start = game::vehicleStart(*bus);
  EXPECT_NEAR(start.ahead, 6 + 1.5f, 0.01f);
  struct Case {
    const char* what;
    glm::vec3 target;
  };
  const std::vector<Case> cases = {{"ahead", {5.25f, 0, 80}}, {"behind", {5.25f, 0, 10}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    cb::NavPath route = game::guidanceRoute(engine, start, k.target);
    ASSERT_TRUE(route.found());
    const V& p = route.corners;
    ASSERT_GE(p.size(), 2u);
    EXPECT_NEAR(p.front().x, 5.25f, 0.01f);
    EXPECT_NEAR(p.front().z, 30 + start.ahead, 0.01f);
    EXPECT_LT(glm::distance(p.back(), k.target), 1.0f);
    // Every point keeps to the right of the way it runs: on the west road (x near 0) northbound
    // points lie east of the centre, southbound ones west of it; never in a crossing's far lanes.
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
      glm::vec3 d = p[i + 1] - p[i];
      glm::vec3 mid = (p[i] + p[i + 1]) * 0.5f;
      bool westRoad = std::abs(mid.x) < grid.halfRoad() && mid.z > 10 && mid.z < 90;
      if (!westRoad || std::abs(d.z) < std::abs(d.x)) continue;
      EXPECT_GT(mid.x * d.z, 0.0f) << "segment " << i << " on the oncoming side";
    }
  }
  // Behind the bus the way lies round the block, not back through it.
  cb::NavPath behind = game::guidanceRoute(engine, start, {5.25f, 0, 10});
  EXPECT_GT(behind.length(), 150.0f);
  // Standing over the target (parked in its bay) leaves nothing to draw, even a step past it.
  for (float past : {3.0f, -3.0f}) {
    cb::NavPath here = game::guidanceRoute(engine, start, {5.25f, 0, 30 + past});
    ASSERT_TRUE(here.found());
    ASSERT_EQ(here.corners.size(), 2u);
    EXPECT_EQ(here.corners[0], here.corners[1]);
  }
  // The same start and target give the same route: both guides draw one path.
  cb::NavPath again = game::guidanceRoute(engine, start, {5.25f, 0, 10});
  EXPECT_EQ(again.corners, behind.corners);
}

TEST_F(GuidanceRouteTest, ShowsTheAutopilotsWayRoundTheBlockRatherThanALeftAcrossTheTraffic) {
  // Small blocks, one lane each way: round one by three rights is shorter than a left turn counts.
  grid.columns = grid.rows = 3;
  grid.pitch = 30;
  grid.lanesEachWay = 1;
  load();
  // Northbound on the middle road, short of its first crossing; the target lies to the left, in
  // the westbound lane beyond that crossing.
  bus->setPositionAndRotation({30 + 1.75f, 0, 12}, glm::quat(1, 0, 0, 0));
  engine.runFrame(1.0 / 60);
  const game::GuidanceStart start = game::vehicleStart(*bus);
  const glm::vec3 target{15, 0, 30 + 1.75f};

  auto* traffic = engine.findObjectOfType<cb::TrafficManager>();
  ASSERT_NE(traffic, nullptr);
  auto lanes = [&](const cb::LaneRouteOptions& options) {
    return cb::LaneRouter(traffic->network(), options)
        .route(start.position, start.forward, target, glm::vec3(0));
  };
  const cb::LaneRoute shortest = lanes({});
  const cb::LaneRoute autopilots = lanes(game::busLaneRouteOptions());
  ASSERT_TRUE(shortest.found() && autopilots.found());
  ASSERT_GT(autopilots.length(), shortest.length() + 50) << "the costs take it round the block";

  const cb::NavPath route = game::guidanceRoute(engine, start, target);
  ASSERT_TRUE(route.found());
  // The autopilot's route, less the stretch under the bus.
  EXPECT_NEAR(route.length() + start.ahead, autopilots.length(), 3.0f);
  const V& p = route.corners;
  for (std::size_t i = 0; i + 2 < p.size(); ++i) {
    const glm::vec3 a = p[i + 1] - p[i], b = p[i + 2] - p[i + 1];
    // Seen from above, x east and z north: a left turn has a positive cross product.
    EXPECT_LE(a.x * b.z - a.z * b.x, 0.5f * glm::length(a) * glm::length(b)) << "a left at " << i;
  }
}

TEST_F(GuidanceRouteTest, TheRouterGoesWithItsSceneAndItsLanes) {
  load();
  bus->setPositionAndRotation({5.25f, 0, 30}, glm::quat(1, 0, 0, 0));
  engine.runFrame(1.0 / 60);
  ASSERT_TRUE(game::guidanceRoute(engine, game::vehicleStart(*bus), {5.25f, 0, 80}).found());
  std::weak_ptr<cb::TrafficNetwork> network = engine.findObjectOfType<cb::TrafficManager>()->network();
  ASSERT_FALSE(network.expired());
  // The next scene has no lanes: nothing of the last one's is kept, and its navmesh guides.
  withLanes = false;
  load();
  EXPECT_TRUE(network.expired()) << "the old scene's lanes are let go of";
  bus->setPositionAndRotation({5, 0, 5}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  engine.runFrame(1.0 / 60);
  EXPECT_TRUE(game::guidanceRoute(engine, game::vehicleStart(*bus), {55, 0, 55}).found());
}

TEST_F(GuidanceRouteTest, WithoutLanesFollowsTheNavmeshFromAheadOfTheNose) {
  withLanes = false;
  load();
  bus->setPositionAndRotation({5, 0, 5}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  engine.runFrame(1.0 / 60);
  game::GuidanceStart start = game::vehicleStart(*bus);
  cb::NavPath route = game::guidanceRoute(engine, start, {55, 0, 55});
  ASSERT_TRUE(route.found());
  ASSERT_GE(route.corners.size(), 2u);
  EXPECT_NEAR(route.corners.front().x, 5 + start.ahead, 0.3f);
  EXPECT_LT(glm::distance(route.corners.back(), glm::vec3(55, route.corners.back().y, 55)), 1.0f);
}

}  // namespace
