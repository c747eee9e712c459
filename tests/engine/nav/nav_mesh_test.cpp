#include "engine/nav/nav_mesh.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/log.hpp"
#include "tests/engine/nav/nav_fixture.hpp"

namespace cb {
namespace {

using test::kArmArea;

float flatDistance(const glm::vec3& a, const glm::vec3& b) {
  return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}

class NavMeshTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Log::get().setEcho(false);
    mesh_ = NavMesh::build(test::lFloor(), test::fixtureSettings()).release();
  }
  static void TearDownTestSuite() {
    delete mesh_;
    mesh_ = nullptr;
  }
  static NavMesh* mesh_;
};
NavMesh* NavMeshTest::mesh_ = nullptr;

struct PathCase {
  const char* name;
  glm::vec3 from, to;
  NavAreaMask mask;
  NavPathStatus status;
  glm::vec3 endsNear;  // where the last corner must be (xz, within 0.6 m); unused when Failed
  int minCorners;
  float maxMiss = 0;  // when set, checked instead: how far from the target the path may end
};

// The agent radius is 1.2 m, so the walkable floor stops 1.2 m short of every outer edge.
const PathCase kPathCases[] = {
    {"straight along the long arm",
     {3, 0, 5},
     {15, 0, 5},
     kNavAllAreas,
     NavPathStatus::Complete,
     {15, 0, 5},
     2},
    {"around the inside corner",
     {3, 0, 5},
     {25, 0, 37},
     kNavAllAreas,
     NavPathStatus::Complete,
     {25, 0, 37},
     3},
    {"target past the end of the short arm",
     {3, 0, 5},
     {25, 0, 60},
     kNavAllAreas,
     NavPathStatus::Partial,
     {25, 0, 38.8f},
     3},
    // Detour ends a cut-off path on the reached polygon it judged nearest: somewhere on the
    // island-facing edge of the long arm (x = 28.8), at best 26.2 m short of the target.
    {"target on the island",
     {3, 0, 5},
     {55, 0, 5},
     kNavAllAreas,
     NavPathStatus::Partial,
     {},
     2,
     27.5f},
    {"target high above the floor",
     {3, 0, 5},
     {15, 30, 5},
     kNavAllAreas,
     NavPathStatus::Partial,
     {15, 0, 5},
     2},
    {"short arm left out of the mask",
     {3, 0, 5},
     {25, 0, 37},
     navAreaBit(kNavAreaDefault),
     NavPathStatus::Partial,
     {25, 0, 10},
     2},
    {"start far beside the floor",
     {3, 0, -50},
     {15, 0, 5},
     kNavAllAreas,
     NavPathStatus::Failed,
     {},
     0},
    {"start far above the floor",
     {3, 40, 5},
     {15, 0, 5},
     kNavAllAreas,
     NavPathStatus::Failed,
     {},
     0},
    {"start in the gap beside the island",
     {40, 0, 5},
     {55, 0, 5},
     kNavAllAreas,
     NavPathStatus::Failed,
     {},
     0},
};

TEST_F(NavMeshTest, PathsEndWhereTheMeshAllows) {
  ASSERT_NE(mesh_, nullptr);
  for (const auto& c : kPathCases) {
    SCOPED_TRACE(c.name);
    NavPath path = mesh_->findPath(c.from, c.to, c.mask);
    EXPECT_EQ(path.status, c.status);
    if (c.status == NavPathStatus::Failed) {
      EXPECT_TRUE(path.corners.empty());
      EXPECT_FALSE(path.found());
      continue;
    }
    ASSERT_GE(static_cast<int>(path.corners.size()), c.minCorners);
    EXPECT_LT(flatDistance(path.corners.front(), c.from), 0.6f) << "starts at the snapped start";
    if (c.maxMiss > 0) {
      EXPECT_LT(flatDistance(path.corners.back(), c.to), c.maxMiss);
    } else {
      EXPECT_LT(flatDistance(path.corners.back(), c.endsNear), 0.6f)
          << "ends at " << path.corners.back().x << "," << path.corners.back().z;
    }
    for (const auto& p : path.corners)
      EXPECT_TRUE(mesh_->isOnMesh(p, 0.5f, c.mask)) << p.x << "," << p.z;
  }
}

TEST_F(NavMeshTest, CornerPathHugsTheInsideCorner) {
  NavPath path = mesh_->findPath({3, 0, 5}, {25, 0, 37});
  ASSERT_EQ(path.status, NavPathStatus::Complete);
  // The turn is taken at the inside corner (20, 10), pushed out by the agent radius.
  bool turnsThere = false;
  for (const auto& p : path.corners) turnsThere |= flatDistance(p, {21.2f, 0, 8.8f}) < 1.0f;
  EXPECT_TRUE(turnsThere);
  // Every leg stays on the floor (corners sit on the boundary, so sample between them).
  for (std::size_t i = 1; i < path.corners.size(); ++i)
    for (float t = 0.05f; t < 1; t += 0.1f)
      EXPECT_TRUE(mesh_->isOnMesh(glm::mix(path.corners[i - 1], path.corners[i], t)))
          << "leg " << i << " at " << t;
  float straight = flatDistance({3, 0, 5}, {25, 0, 37});
  EXPECT_GT(path.length(), straight);
  EXPECT_LT(path.length(), straight * 1.3f);
}

TEST_F(NavMeshTest, PointQueries) {
  struct Case {
    const char* name;
    glm::vec3 point;
    bool onMesh;
  };
  const Case cases[] = {
      {"middle of the long arm", {10, 0, 5}, true},
      {"middle of the short arm", {25, 0, 30}, true},
      {"on the island", {55, 0, 5}, true},
      {"inside the bend of the L", {10, 0, 20}, false},
      {"in the gap", {40, 0, 5}, false},
      {"above the floor", {10, 3, 5}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mesh_->isOnMesh(c.point), c.onMesh);
  }
  auto snapped = mesh_->sampleNearest({10, 0, 10.5f}, 3);
  ASSERT_TRUE(snapped.has_value());
  EXPECT_NEAR(snapped->z, 8.8f, 0.5f);
  EXPECT_FALSE(mesh_->sampleNearest({10, 0, 20}, 3).has_value());
}

TEST_F(NavMeshTest, RaycastStopsAtTheEdge) {
  NavRaycastHit across = mesh_->raycast({5, 0, 5}, {5, 0, 20});
  EXPECT_TRUE(across.hit);
  EXPECT_NEAR(across.position.z, 8.8f, 0.5f);
  EXPECT_NEAR(std::abs(across.normal.z), 1, 0.1f) << "the edge runs across the ray";
  NavRaycastHit along = mesh_->raycast({3, 0, 5}, {25, 0, 5});
  EXPECT_FALSE(along.hit);
  EXPECT_FLOAT_EQ(along.fraction, 1);
  EXPECT_TRUE(mesh_->raycast({3, 0, -50}, {3, 0, 5}).hit)
      << "a ray from off the mesh is blocked at once";
}

TEST_F(NavMeshTest, AreaCostSteersAroundDearAreas) {
  // A floor with a cheap detour round a middle strip of area 3.
  NavGeometry g;
  g.addRect(0, 0, 10, 30, 0);
  g.addRect(10, 0, 20, 30, 0, 3);
  g.addRect(20, 0, 30, 30, 0);
  g.addRect(0, 30, 30, 40, 0);
  auto mesh = NavMesh::build(g, test::fixtureSettings());
  ASSERT_NE(mesh, nullptr);
  auto crossesStrip = [&](const NavPath& p) {
    for (std::size_t i = 1; i < p.corners.size(); ++i) {
      glm::vec3 mid = (p.corners[i - 1] + p.corners[i]) * 0.5f;
      if (mid.x > 11 && mid.x < 19 && mid.z < 29) return true;
    }
    return false;
  };
  NavPath direct = mesh->findPath({5, 0, 5}, {25, 0, 5});
  ASSERT_EQ(direct.status, NavPathStatus::Complete);
  EXPECT_TRUE(crossesStrip(direct));
  mesh->setAreaCost(3, 50);
  NavPath around = mesh->findPath({5, 0, 5}, {25, 0, 5});
  ASSERT_EQ(around.status, NavPathStatus::Complete);
  EXPECT_FALSE(crossesStrip(around));
  EXPECT_GT(around.length(), direct.length() + 30);
}

TEST(NavMeshBuild, BadInputGivesNoMeshAndOneLogLine) {
  Log::get().setEcho(false);
  struct Case {
    const char* name;
    NavGeometry geometry;
    NavBuildSettings settings;
    const char* logged;
  };
  NavGeometry badIndex = test::lFloor();
  badIndex.indices[4] = 999;
  NavGeometry badArea = test::lFloor();
  badArea.areas[0] = 40;
  NavGeometry nan = test::lFloor();
  nan.vertices[2].y = std::numeric_limits<float>::quiet_NaN();
  NavGeometry wall;  // nothing an agent can stand on
  wall.addQuad({0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0});
  NavBuildSettings tinyTiles = test::fixtureSettings();
  tinyTiles.tileSize = 2;
  NavBuildSettings flatAgent = test::fixtureSettings();
  flatAgent.agentHeight = 0;
  const Case cases[] = {
      {"no geometry", NavGeometry{}, test::fixtureSettings(), "no geometry"},
      {"index past the vertices", badIndex, test::fixtureSettings(), "bad geometry"},
      {"area above 15", badArea, test::fixtureSettings(), "bad geometry"},
      {"vertex not finite", nan, test::fixtureSettings(), "bad geometry"},
      {"only a wall", wall, test::fixtureSettings(), "nothing walkable"},
      {"tile size too small", test::lFloor(), tinyTiles, "build failed"},
      {"agent of no height", test::lFloor(), flatAgent, "build failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    EXPECT_EQ(NavMesh::build(c.geometry, c.settings), nullptr);
    EXPECT_EQ(log.count(c.logged), 1);
    EXPECT_EQ(log.lines().size(), 1u);
  }
}

}  // namespace
}  // namespace cb
