#include "engine/nav/nav_system.hpp"

#include <gtest/gtest.h>

#include "engine/core/core.hpp"
#include "engine/nav/nav_surface.hpp"
#include "tests/engine/nav/nav_fixture.hpp"

namespace cb {
namespace {

// A road of two pieces placed by their transforms, a pavement beside it, and pieces the
// system must leave out.
void buildTown(Scene& scene) {
  // 40 m x 10 m, centred on its object: from x = 0 to 40 along z = 0..10 in the world.
  SceneObject& road = scene.create("Road");
  road.setPosition({20, 0, 5});
  road.add<NavSurface>()->setBoxTop({0, -0.5f, 0}, {40, 1, 10});

  // The same size turned a quarter, going up z from the road's far end: x = 30..40, z = 10..50.
  SceneObject& bend = scene.create("Bend");
  bend.setPosition({35, 0, 30});
  bend.setEulerAngles({0, 90, 0});
  bend.add<NavSurface>()->setBoxTop({0, -0.5f, 0}, {40, 1, 10});

  SceneObject& pavement = scene.create("Pavement");
  auto* walk = pavement.add<NavSurface>();
  walk->drivable = false;
  walk->walkable = true;
  walk->setQuad({0, 0.15f, -4}, {40, 0.15f, -4}, {40, 0.15f, 0}, {0, 0.15f, 0});

  // Left out: a disabled surface, one on an inactive object, and a broken one.
  SceneObject& closed = scene.create("Closed");
  closed.add<NavSurface>()->setQuad({-40, 0, 0}, {-10, 0, 0}, {-10, 0, 10}, {-40, 0, 10});
  closed.get<NavSurface>()->setEnabled(false);
  SceneObject& hidden = scene.create("Hidden");
  hidden.add<NavSurface>()->setQuad({0, 0, 60}, {40, 0, 60}, {40, 0, 70}, {0, 0, 70});
  hidden.setActive(false);
  SceneObject& broken = scene.create("Broken");
  auto* bad = broken.add<NavSurface>();
  bad->setQuad({0, 0, 80}, {40, 0, 80}, {40, 0, 90}, {0, 0, 90});
  bad->indices.push_back(77);
}

class NavSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::get().setEcho(false);
    engine.addSystem(&nav);
    engine.registerScene("Town", buildTown);
    engine.registerScene("Empty", [](Scene& s) { s.create("Nothing"); });
  }
  test::TempDir dir;
  NavSystem nav{dir.path()};  // outlives the engine, which unloads its scene on the way out
  Engine engine;
};

TEST_F(NavSystemTest, BuildsBothMeshesFromTheScenesSurfacesInWorldSpace) {
  LogCapture log;
  ASSERT_TRUE(engine.loadSceneNow("Town"));
  EXPECT_TRUE(nav.ready());
  ASSERT_NE(nav.drivable(), nullptr);
  ASSERT_NE(nav.walkable(), nullptr);
  EXPECT_EQ(log.count("NavSurface on '/Broken' skipped"), 1);

  struct Case {
    const char* name;
    NavKind kind;
    glm::vec3 point;
    bool onMesh;
  };
  const Case cases[] = {
      {"road", NavKind::Drivable, {10, 0, 5}, true},
      {"the turned piece", NavKind::Drivable, {35, 0, 45}, true},
      {"pavement is not drivable", NavKind::Drivable, {10, 0.15f, -2}, false},
      {"pavement", NavKind::Walkable, {10, 0.15f, -2}, true},
      {"road is not walkable", NavKind::Walkable, {10, 0, 5}, false},
      {"disabled surface", NavKind::Drivable, {-25, 0, 5}, false},
      {"inactive object", NavKind::Drivable, {20, 0, 65}, false},
      {"broken surface", NavKind::Drivable, {20, 0, 85}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(nav.mesh(c.kind)->isOnMesh(c.point), c.onMesh);
  }

  NavPath route = nav.findPath({3, 0, 5}, {35, 0, 46}, NavKind::Drivable);
  EXPECT_EQ(route.status, NavPathStatus::Complete);
  EXPECT_GE(route.corners.size(), 3u);
  EXPECT_EQ(nav.findPath({3, 0.15f, -2}, {37, 0.15f, -2}, NavKind::Walkable).status,
            NavPathStatus::Complete);
}

TEST_F(NavSystemTest, ReloadingTheSceneTakesTheMeshesFromTheCache) {
  ASSERT_TRUE(engine.loadSceneNow("Town"));
  ASSERT_NE(nav.drivable(), nullptr);
  EXPECT_FALSE(nav.drivable()->buildInfo().fromCache);
  EXPECT_EQ(nav.drivable()->buildInfo().cacheFile.parent_path(), dir.path());
  ASSERT_TRUE(engine.loadSceneNow("Town"));
  ASSERT_NE(nav.drivable(), nullptr);
  ASSERT_NE(nav.walkable(), nullptr);
  EXPECT_TRUE(nav.drivable()->buildInfo().fromCache);
  EXPECT_TRUE(nav.walkable()->buildInfo().fromCache);
}

TEST_F(NavSystemTest, SceneWithoutSurfacesHasNoMeshAndPathsFail) {
  ASSERT_TRUE(engine.loadSceneNow("Town"));
  LogCapture log;
  ASSERT_TRUE(engine.loadSceneNow("Empty"));
  EXPECT_TRUE(nav.ready());
  EXPECT_EQ(nav.drivable(), nullptr);
  EXPECT_EQ(nav.walkable(), nullptr);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(nav.findPath({3, 0, 5}, {35, 0, 46}, NavKind::Drivable).status,
              NavPathStatus::Failed);
    EXPECT_EQ(nav.findPath({3, 0, 5}, {35, 0, 46}, NavKind::Walkable).status,
              NavPathStatus::Failed);
  }
  EXPECT_EQ(log.count("no drivable navmesh in scene 'Empty'"), 1);
  EXPECT_EQ(log.count("no walkable navmesh in scene 'Empty'"), 1);
}

TEST_F(NavSystemTest, RebuildPicksUpSurfacesAddedLater) {
  ASSERT_TRUE(engine.loadSceneNow("Empty"));
  EXPECT_EQ(nav.drivable(), nullptr);
  SceneObject& road = engine.createObject("LateRoad");
  road.add<NavSurface>()->setQuad({0, 0, 0}, {40, 0, 0}, {40, 0, 10}, {0, 0, 10});
  nav.rebuild();
  ASSERT_NE(nav.drivable(), nullptr);
  EXPECT_EQ(nav.findPath({3, 0, 5}, {37, 0, 5}, NavKind::Drivable).status, NavPathStatus::Complete);
}

}  // namespace
}  // namespace cb
