/*
 * Checks the route guidance of a level: a spawner takes a path from the navigation system and
 * copies its corners into a road line and a map line, while two smaller behaviours scroll a line's
 * texture and draw a path between two objects. The fixture loads a scene with a bent road, and
 * each test then sets a target, moves the bus and steps frames of fixed length. Results are read
 * from the spawner's corners and the line renderers' points, so what a check sees depends on how
 * many frames ran before it.
 */
#include "game/play/collectable_spawner.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/core.hpp"
#include "engine/nav/nav_surface.hpp"
#include "engine/nav/nav_system.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/store/settings_store.hpp"
#include "game/play/game_play_controller.hpp"
#include "game/play/path_line_drawer.hpp"
#include "game/play/texture_uv_offset_for_line.hpp"
#include "game/state/game_manager.hpp"
#include "tests/packages/temp_dir.hpp"

namespace {

// Frames of 0.04 s keep the refresh countdown well clear of its thresholds.
constexpr double kFrame = 0.04;

// An L of road: x 0..60 along z 0..10, then up z from 10 to 60 at x 50..60.
void buildRoad(cb::Scene& s) {
  auto* road = s.create("Road").add<cb::NavSurface>();
  road->setQuad({0, 0, 0}, {60, 0, 0}, {60, 0, 10}, {0, 0, 10});
  road->addQuad({50, 0, 10}, {60, 0, 10}, {60, 0, 60}, {50, 0, 60});
}

// Members are destroyed in reverse order: the engine first, then the navigation system, the store,
// and last the directory holding the store's file. Keep that order when adding members.
class RouteLineTest : public ::testing::Test {
 protected:
  cb::test::ScratchDir dir;
  std::unique_ptr<cb::SettingsStore> store = cb::SettingsStore::open(dir.path() / "settings.db");
  cb::NavSystem nav;  // outlives the engine, which unloads its scene on the way out
  cb::Engine engine;
  game::GamePlayController* gm = nullptr;
  game::CollectableSpawner* spawner = nullptr;
  cb::LineRenderer* road = nullptr;
  cb::LineRenderer* map = nullptr;
  cb::SceneObject* bus = nullptr;
  cb::SceneObject* stop = nullptr;

  RouteLineTest() {
    cb::Log::get().setEcho(false);
    cb::SettingsStore::setCurrent(store.get());
    game::GameManager::resetForTests();
    engine.addSystem(&nav);
    // The builder fills the fixture's raw pointers, which stay null until loadSceneNow() has run
    // it.
    engine.registerScene("GamePlay", [this](cb::Scene& s) {
      buildRoad(s);
      bus = &s.create("Bus");
      bus->setPosition({5, 0, 5});
      stop = &s.create("Stop");
      // The straight line from the bus at (5, 5) to here passes (30, 30), which is off the road,
      // so a route has to turn at the inner corner (50, 10).
      stop->setPosition({55, 0, 55});
      gm = s.create("Level").add<game::GamePlayController>();
      gm->currentPlayer = bus;

      cb::SceneObject& guidance = s.create("RouteGuidance");
      spawner = guidance.add<game::CollectableSpawner>();
      spawner->gmControl = gm;
      road = s.create("RouteLine", &guidance).add<cb::LineRenderer>();
      map = s.create("MapRouteLine", &guidance).add<cb::LineRenderer>();
      spawner->Path = road;
      spawner->pathForMap = map;
    });
    engine.loadSceneNow("GamePlay");
  }
  // The body runs before any member is destroyed, so the global pointer is cleared while the store
  // still exists.
  ~RouteLineTest() override { cb::SettingsStore::setCurrent(nullptr); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.runFrame(kFrame);
  }
  // False as soon as one of the two lines is hidden, so a false result does not prove that both
  // are.
  bool linesShown() const { return road->object().activeSelf() && map->object().activeSelf(); }
};

TEST_F(RouteLineTest, WithoutATargetNothingIsComputedAndTheLinesStayHidden) {
  // Recognisable points tell a line that was never written from one that was written with an empty
  // route.
  const std::vector<glm::vec3> untouched = {{1, 2, 3}, {4, 5, 6}};
  road->points = untouched;
  map->points = untouched;
  frames(20);
  EXPECT_EQ(spawner->Player, bus) << "the bus comes from the gameplay controller";
  EXPECT_FALSE(road->object().activeSelf());
  EXPECT_FALSE(map->object().activeSelf());
  EXPECT_TRUE(spawner->wayPoints().empty());
  EXPECT_EQ(road->points, untouched);
  EXPECT_EQ(map->points, untouched);
}

TEST_F(RouteLineTest, RouteFillsBothLinesRaisedAndTheCornersAtGroundHeight) {
  EXPECT_EQ(gm->mapPathMaker, spawner) << "the controller finds the route line";
  // Setting the target through the controller shows the lines at once, before any frame has
  // computed a route.
  gm->setTargetOfMapPathMaker(stop);
  EXPECT_TRUE(linesShown());
  frames(12);

  // The bus has not moved since the scene loaded, so this separate query has the same ends as the
  // one the spawner made.
  cb::NavPath expected = nav.findPath(bus->position(), stop->position(), cb::NavKind::Drivable);
  ASSERT_GE(expected.corners.size(), 3u) << "the route turns at the bend";
  const std::vector<glm::vec3> corners = spawner->wayPoints();
  ASSERT_EQ(corners.size(), expected.corners.size());
  ASSERT_EQ(road->points.size(), corners.size());
  ASSERT_EQ(map->points.size(), corners.size());
  for (std::size_t i = 0; i < corners.size(); ++i) {
    EXPECT_NEAR(glm::distance(corners[i], expected.corners[i]), 0.0f, 1e-4f) << i;
    EXPECT_EQ(road->points[i], corners[i] + glm::vec3(0, 1.25f, 0)) << i;
    EXPECT_EQ(map->points[i], road->points[i]) << i;
  }
}

TEST_F(RouteLineTest, FailedQueryKeepsTheLastRouteAndClearingTheTargetStopsTheRefresh) {
  spawner->setTarget(stop);
  frames(12);
  const std::vector<glm::vec3> corners = spawner->wayPoints();
  const std::vector<glm::vec3> points = road->points;
  ASSERT_GE(corners.size(), 3u);

  bus->setPosition({300, 0, 300});  // far off the road: the query fails
  // Twenty frames span two refresh cycles of ten, so a query is tried from the new position and
  // its failure must leave all three lists alone.
  frames(20);
  EXPECT_EQ(spawner->wayPoints(), corners);
  EXPECT_EQ(road->points, points);
  EXPECT_EQ(map->points, points);

  // Hidden lines keep being refreshed while the target is set...
  spawner->PathStatus(false);
  bus->setPosition({20, 0, 5});
  frames(12);
  EXPECT_NEAR(spawner->wayPoints().front().x, 20.0f, 0.1f);
  EXPECT_FALSE(linesShown());

  // ...and with the target cleared the last route stays as it was.
  const std::vector<glm::vec3> last = spawner->wayPoints();
  spawner->setTarget(nullptr);
  // The kept route starts near x 20, so a refresh from x 30 would change its first corner and be
  // noticed.
  bus->setPosition({30, 0, 5});
  frames(20);
  EXPECT_EQ(spawner->wayPoints(), last);
}

TEST_F(RouteLineTest, RefreshRunsOnTheFirstFramesOfEachCycle) {
  // Countdown from 0.25 s in 0.04 s frames: below zero after 7 frames, back to 0.35 s on the
  // next, with routes while it stays above 0.25 s: three frames in each cycle of ten.
  spawner->setTarget(stop);
  std::vector<int> refreshed;
  for (int frame = 1; frame <= 30; ++frame) {
    // The bus moves 0.5 along x each frame, so only a route computed in this very frame starts
    // within 0.01 of it; one from the frame before is already 0.5 behind.
    bus->setPosition({5.0f + 0.5f * frame, 0, 5});
    frames(1);
    auto corners = spawner->wayPoints();
    if (!corners.empty() && std::abs(corners.front().x - bus->position().x) < 0.01f)
      refreshed.push_back(frame);
  }
  // Reset to 0.35 on frame 8, the countdown reads 0.31 on frame 9, 0.27 on frame 10 and 0.23 on
  // frame 11, where routes stop. It falls to -0.01 on frame 17 and resets on frame 18.
  EXPECT_EQ(refreshed, (std::vector<int>{8, 9, 10, 18, 19, 20, 28, 29, 30}));
}

TEST_F(RouteLineTest, ScrollMovesTheLinesOwnMaterialOffset) {
  auto shared = cb::makeMaterial(glm::vec4(1), "Route");
  road->material = shared;
  map->material = shared;
  frames(1);  // the route line hides its lines when it starts
  auto* scroll = road->object().add<game::TextureUVOffsetForLine>();
  scroll->scrollOfset = {0.5f, -2.0f};
  scroll->speed = 0.5f;
  road->object().setActive(true);
  frames(10);  // 0.4 s
  EXPECT_EQ(scroll->rend, road);
  ASSERT_NE(road->material, shared) << "the scroll must not move every line sharing the material";
  // Offset is scroll times speed times elapsed time: 0.5 * 0.5 * 0.4 = 0.1 for x, and -2 * 0.5 *
  // 0.4 = -0.4 for y.
  EXPECT_NEAR(road->material->textureOffset.x, 0.1f, 1e-5f);
  EXPECT_NEAR(road->material->textureOffset.y, -0.4f, 1e-5f);
  EXPECT_EQ(shared->textureOffset, glm::vec2(0));

  scroll->ChangeValueOffsetTime();
  frames(10);
  // After the call x runs backwards from 0.1 to 0 while y carries on from -0.4 to -0.8. The offset
  // is therefore built up step by step; total time multiplied by a flipped x would give -0.2.
  EXPECT_NEAR(road->material->textureOffset.x, 0.0f, 1e-5f);
  EXPECT_NEAR(road->material->textureOffset.y, -0.8f, 1e-5f);
}

TEST_F(RouteLineTest, FixedLineFillsOnlyTheLinesOwnPointCount) {
  cb::SceneObject& o = engine.activeScene()->create("Drawer");
  auto* line = o.add<cb::LineRenderer>();
  auto* drawer = o.add<game::PathLineDrawer>();
  drawer->startingPoint = bus;
  drawer->envRend = line;
  const glm::vec3 spare{-1, -1, -1};
  line->points.assign(2, spare);
  frames(2);
  EXPECT_EQ(line->points, std::vector<glm::vec3>(2, spare)) << "no end point: nothing drawn";

  drawer->endingPoint = stop;
  frames(1);
  ASSERT_GE(drawer->path.corners.size(), 3u);
  // The drawer does not resize the line: with two slots and at least three corners, only the first
  // two corners are copied.
  EXPECT_EQ(line->points,
            std::vector<glm::vec3>(drawer->path.corners.begin(), drawer->path.corners.begin() + 2));

  // Two slots more than there are corners: the surplus ones must keep their old value.
  line->points.assign(drawer->path.corners.size() + 2, spare);
  frames(1);
  EXPECT_EQ(line->points.back(), spare);
  EXPECT_EQ(line->points.front(), drawer->path.corners.front());
}

}  // namespace
