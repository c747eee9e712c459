/*
 * Walks agents over an L-shaped floor and checks path, speed, arrival and failure. Loading the
 * scene gives the NavSystem its walkable mesh; setDestination then finds a path on it, and the
 * frames run by the engine move the object along that path in scaled time until arrived fires. The
 * system has to be added before the scene loads, as the fixture does.
 */
#include "engine/nav/nav_agent.hpp"

#include <gtest/gtest.h>

#include "engine/core/core.hpp"
#include "engine/nav/nav_surface.hpp"
#include "engine/nav/nav_system.hpp"
#include "tests/engine/nav/nav_fixture.hpp"

namespace cb {
namespace {

constexpr double kFrame = 1.0 / 60.0;
const glm::vec3 kStart{3, 0, 5};
const glm::vec3 kGoal{25, 0, 37};

// Height is left out, so a small offset between the mesh and the floor does not count as a miss.
float flatDistance(const glm::vec3& a, const glm::vec3& b) {
  return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}

// The L floor as walkable ground, one walker at the far end of the long arm, and one that is
// sent off while the scene is still being built.
void buildFloor(Scene& scene) {
  SceneObject& floor = scene.create("Floor");
  auto* surface = floor.add<NavSurface>();
  surface->drivable = false;
  surface->walkable = true;
  surface->setQuad({0, 0, 0}, {30, 0, 0}, {30, 0, 10}, {0, 0, 10});
  surface->addQuad({20, 0, 10}, {30, 0, 10}, {30, 0, 40}, {20, 0, 40});

  SceneObject& walker = scene.create("Walker");
  walker.setPosition(kStart);
  walker.add<NavAgent>()->speed = 5;

  SceneObject& early = scene.create("Early");
  early.setPosition(kStart);
  auto* agent = early.add<NavAgent>();
  agent->speed = 5;
  // No mesh exists at this point, so the request is kept as pending and answered in the first
  // frame.
  agent->setDestination(kGoal);
}

class NavAgentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::get().setEcho(false);
    engine.addSystem(&nav);
    engine.registerScene("Floor", buildFloor);
    ASSERT_TRUE(engine.loadSceneNow("Floor"));
    walker = engine.findByPath("/Walker");
    ASSERT_NE(walker, nullptr);
    agent = walker->get<NavAgent>();
    agent->arrived.addListener([this] { ++arrivals; });
  }
  // Declared before the engine and so destroyed after it: the engine holds a pointer to this
  // system.
  NavSystem nav;
  Engine engine;
  SceneObject* walker = nullptr;
  NavAgent* agent = nullptr;
  int arrivals = 0;
};

TEST_F(NavAgentTest, WalksAroundTheCornerAndArrives) {
  ASSERT_TRUE(agent->setDestination(kGoal));
  EXPECT_TRUE(agent->hasPath());
  EXPECT_FALSE(agent->isStopped());
  EXPECT_EQ(agent->pathStatus(), NavPathStatus::Complete);
  const float total = agent->remainingDistance();
  EXPECT_NEAR(total, agent->path().length(), 0.5f);

  engine.advance(1.0, kFrame);
  EXPECT_NEAR(agent->remainingDistance(), total - 5, 0.3f) << "5 m/s for one second of scaled time";
  EXPECT_TRUE(nav.walkable()->isOnMesh(walker->position()));

  // One second has been walked already, so total / 5 seconds more leaves about a second to spare.
  engine.advance(total / 5, kFrame);
  EXPECT_LT(flatDistance(walker->position(), kGoal), 0.1f);
  EXPECT_FALSE(agent->hasPath());
  EXPECT_TRUE(agent->isStopped());
  EXPECT_EQ(agent->remainingDistance(), 0);
  EXPECT_EQ(arrivals, 1);
  // Facing the way it last went: up the short arm, +z.
  EXPECT_GT(walker->forward().z, 0.9f);

  // Further frames after the arrival must not fire the event again.
  engine.advance(1.0, kFrame);
  EXPECT_EQ(arrivals, 1);
}

TEST_F(NavAgentTest, SwitchedOffItHoldsStillAndKeepsItsPath) {
  ASSERT_TRUE(agent->setDestination(kGoal));
  engine.advance(1.0, kFrame);
  agent->setEnabled(false);
  const glm::vec3 held = walker->position();
  // Neither the two seconds switched off nor the second stopped may use up any of this distance,
  // so left / 5 seconds of walking are enough at the end.
  const float left = agent->remainingDistance();
  engine.advance(2.0, kFrame);
  EXPECT_EQ(walker->position(), held);
  EXPECT_TRUE(agent->hasPath());

  agent->setEnabled(true);
  agent->setStopped(true);
  engine.advance(1.0, kFrame);
  EXPECT_EQ(walker->position(), held) << "stopped on request";
  agent->setStopped(false);
  engine.advance(left / 5 + 0.1, kFrame);
  EXPECT_LT(flatDistance(walker->position(), kGoal), 0.1f);
  EXPECT_EQ(arrivals, 1);
}

TEST_F(NavAgentTest, MovesOnScaledTime) {
  ASSERT_TRUE(agent->setDestination(kGoal));
  const float total = agent->remainingDistance();
  engine.setTimeScale(0);
  engine.advance(2.0, kFrame);
  EXPECT_NEAR(agent->remainingDistance(), total, 1e-3f);
  engine.setTimeScale(2);
  // advance counts unscaled time: one second at scale 2 is two scaled seconds, and at 5 m/s that
  // is 10 m.
  engine.advance(1.0, kFrame);
  EXPECT_NEAR(agent->remainingDistance(), total - 10, 0.3f);
}

TEST_F(NavAgentTest, DestinationSetWhileBuildingIsFoundOnTheFirstFrame) {
  auto* early = engine.findByPath("/Early")->get<NavAgent>();
  EXPECT_TRUE(early->pathPending());
  engine.runFrame(kFrame);
  EXPECT_FALSE(early->pathPending());
  EXPECT_TRUE(early->hasPath());
  // 20 seconds at 5 m/s cover 100 m. Even the square way round, 22 m along x and 32 m along z, is
  // just 54 m.
  engine.advance(20, kFrame);
  EXPECT_LT(flatDistance(early->object().position(), kGoal), 0.1f);
}

TEST_F(NavAgentTest, UnreachableAndImpossibleDestinations) {
  // Off the end of the short arm: walked as far as the floor goes.
  ASSERT_TRUE(agent->setDestination({25, 0, 60}));
  EXPECT_EQ(agent->pathStatus(), NavPathStatus::Partial);
  engine.advance(20, kFrame);
  EXPECT_LT(flatDistance(walker->position(), {25, 0, 39.7f}), 0.3f);
  EXPECT_EQ(arrivals, 1);

  // From off the mesh nothing is found and the agent stays put.
  walker->setPosition({3, 0, -50});
  // A failed search also leaves no path behind, so the frames that follow have nothing to move the
  // walker along.
  EXPECT_FALSE(agent->setDestination(kGoal));
  EXPECT_FALSE(agent->hasPath());
  EXPECT_EQ(agent->pathStatus(), NavPathStatus::Failed);
  engine.advance(1, kFrame);
  EXPECT_EQ(walker->position(), glm::vec3(3, 0, -50));
}

TEST(NavAgentWithoutSystem, FailsOnceInTheLog) {
  Log::get().setEcho(false);
  Engine engine;
  engine.registerScene("Bare", [](Scene& s) { s.create("Walker").add<NavAgent>(); });
  ASSERT_TRUE(engine.loadSceneNow("Bare"));
  auto* agent = engine.findObjectOfType<NavAgent>();
  LogCapture log;
  EXPECT_FALSE(agent->setDestination({1, 0, 1}));
  EXPECT_FALSE(agent->setDestination({2, 0, 1}));
  engine.advance(0.5, kFrame);
  // Two refused requests and half a second of frames share one line, so a missing system does not
  // flood the log.
  EXPECT_EQ(log.count("no NavSystem"), 1);
}

}  // namespace
}  // namespace cb
