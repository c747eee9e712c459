/*
 * Checks that physics copes with things coming and going: objects switched off inside their own
 * callbacks, scenes replaced, bodies copied, disabled or given new colliders, and a physics system
 * created late or destroyed early. Most tests build a scene, make the change, run a few frames and
 * then look at the event log, at raycasts and at the counts the system keeps. Raycasts show where
 * colliders really are, and the log shows that nobody heard about something already gone. The
 * lifetime tests make their own engine, because they need control over when the system exists.
 */
#include <btBulletDynamicsCommon.h>

#include "tests/engine/physics/physics_fixture.hpp"

namespace {

using namespace physics_test;

// On entering, switches the other object off and asks for it to be destroyed.
struct Crusher : cb::Behaviour {
  void onTriggerEnter(cb::Collider& other) override {
    // Switching off acts at once, while the destruction is only asked for. Without this line the
    // object could still be reported to the next listener.
    other.object().setActive(false);
    engine().destroy(other.object());
  }
};

// On entering, switches off its own object's collider.
struct SelfDisabler : cb::Behaviour {
  void onTriggerEnter(cb::Collider&) override { object().get<cb::Collider>()->setEnabled(false); }
};

// A 1 m car inside a 2 m trigger zone, so the two overlap from the first step. The car is
// kinematic so that it doesn't fall out of the zone.
void carInZone(cb::Scene& s) {
  auto& zone = makeObject(s, "Zone", {0, 0, 0});
  addBox(zone, glm::vec3(2), true);
  auto& car = makeObject(s, "Car", {0, 0, 0});
  addBody(car, true);
  addBox(car, glm::vec3(1));
  car.add<Listener>();
}

TEST_F(PhysicsTest, ObjectSwitchedOffAndDestroyedDuringDeliveryHearsNothingMore) {
  build([](cb::Scene& s) {
    carInZone(s);
    // The crusher has to be added before the listener, since behaviours on one object hear an
    // event in that order.
    s.find("Zone")->add<Crusher>();
    s.find("Zone")->add<Listener>();
  });
  frames(3);
  // The zone's listener comes after the crusher on the same object: by then the car's collider is
  // gone, so nobody else hears of it, and no exit follows.
  EXPECT_EQ(gHeard, std::vector<std::string>{});
  EXPECT_EQ(engine.findByPath("/Car"), nullptr);
  // A pair left over here could raise an exit later for a collider that no longer exists.
  EXPECT_EQ(physics.triggerPairCount(), 0u);
}

TEST_F(PhysicsTest, ColliderSwitchedOffByItsOwnHandlerStopsTheDelivery) {
  build([](cb::Scene& s) {
    carInZone(s);
    s.find("Zone")->add<SelfDisabler>();
    s.find("Zone")->add<Listener>();
  });
  frames(2);
  // Neither the zone's listener, which comes second, nor the one on the car may hear anything once
  // the collider is off.
  EXPECT_EQ(gHeard, std::vector<std::string>{});
}

TEST_F(PhysicsTest, EachSceneHasItsOwnWorldAndSurvivorsMoveOn) {
  engine.registerScene("A", [](cb::Scene& s) {
    addBox(makeObject(s, "Wall", {0, 0, 0}), glm::vec3(1));
    auto& beacon = makeObject(s, "Beacon", {5, 0, 0});
    addBox(beacon, glm::vec3(1));
    // Keeps the beacon when scene B replaces this one, so its collider has to move into the new
    // world.
    beacon.engine().dontDestroyOnLoad(beacon);
  });
  engine.registerScene("B", [](cb::Scene& s) { carInZone(s); });
  engine.loadSceneNow("A");
  ASSERT_NE(physics.world(), nullptr);
  EXPECT_TRUE(physics.raycast({0, 10, 0}, {0, -1, 0}));
  EXPECT_TRUE(physics.raycast({5, 10, 0}, {0, -1, 0}));

  engine.loadScene("B");
  frame();  // the load happens at the end of this frame
  ASSERT_NE(physics.world(), nullptr);
  // The car of scene B stands where the wall was, so a hit is allowed here as long as it isn't the
  // wall. The name is only looked up if the first ray hit something.
  EXPECT_FALSE(physics.raycast({0, 10, 0}, {0, -1, 0}, 20, cb::kAllLayers, false).has_value() &&
               physics.raycast({0, 10, 0}, {0, -1, 0})->collider->object().name == "Wall");
  auto beacon = physics.raycast({5, 10, 0}, {0, -1, 0});
  ASSERT_TRUE(beacon);
  EXPECT_EQ(beacon->collider->object().name, "Beacon");
  frame();
  // The step count runs on across the load: step 1 was still in scene A, so the first overlap in B
  // is heard in step 2.
  EXPECT_EQ(gHeard, (std::vector<std::string>{"2 Car enter Zone"}));
  // Beacon, zone and car; only the car has a body.
  EXPECT_EQ(physics.colliderCount(), 3u);
  EXPECT_EQ(physics.bodyCount(), 1u);
}

TEST(PhysicsSystemLifetime, SystemAddedAfterTheSceneTakesInWhatIsThere) {
  cb::Engine engine;
  engine.registerScene("S", [](cb::Scene& s) {
    addBox(makeObject(s, "Wall", {0, 0, 0}), glm::vec3(1));
  });
  {
    cb::LogCapture log;
    // Loading a collider with no physics system around logs a single line, and the collider has to
    // wait for a system to appear.
    engine.loadSceneNow("S");
    EXPECT_EQ(log.count("no PhysicsSystem"), 1);
  }
  cb::PhysicsSystem physics(engine);
  // No frame has run since the system was created, so the constructor itself must have taken in
  // the wall.
  auto hit = physics.raycast({0, 10, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->object().name, "Wall");
}

TEST(PhysicsSystemLifetime, SystemGoneFirstLeavesTheEngineSafe) {
  cb::Engine engine;
  // Held by pointer so that it can be destroyed before the engine, the reverse of the usual order.
  auto physics = std::make_unique<cb::PhysicsSystem>(engine);
  engine.registerScene("S", [](cb::Scene& s) { carInZone(s); });
  engine.loadSceneNow("S");
  engine.runFrame(0.02);
  physics.reset();
  EXPECT_EQ(engine.system<cb::PhysicsSystem>(), nullptr);
  engine.runFrame(0.02);
  // Switching off a collider whose system is gone must work without reaching for the old world.
  engine.findByPath("/Zone")->setActive(false);
}

TEST(PhysicsSystemLifetime, MissingPhysicsSystemIsReportedOnce) {
  cb::Engine engine;  // no physics system
  cb::LogCapture log;
  engine.registerScene("S", [](cb::Scene& s) { carInZone(s); });
  engine.loadSceneNow("S");
  engine.runFrame(0.02);
  // The scene has two colliders and a body, but the line must appear once and not for each of
  // them.
  EXPECT_EQ(log.count("no PhysicsSystem"), 1);
}

TEST_F(PhysicsTest, StaticMeshIsGroundAndAMeshOnABodyIsLeftOutWithOneLine) {
  cb::LogCapture log;
  build([](cb::Scene& s) {
    auto& road = makeObject(s, "Road", {0, 0, 0});
    // The corners are ordered so that both triangles face up: for 0, 2, 1 the cross product of the
    // edges points along +y. The normal checked at the end depends on it.
    road.add<cb::MeshCollider>()->setTriangles(
        {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2});
    auto& ball = makeObject(s, "Ball", {0, 1, 0});
    ball.add<cb::RigidBody>();
    ball.add<cb::SphereCollider>()->radius = 0.25f;
    ball.add<cb::MeshCollider>()->setTriangles({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2});
  });
  frames(100);
  // Resting height is the sphere's radius. The ball's own mesh is left out, so the sphere alone
  // carries it.
  EXPECT_NEAR(find("/Ball").position().y, 0.25f, 0.03f);
  EXPECT_EQ(log.count("mesh colliders are for static geometry"), 1);
  auto hit = physics.raycast({3, 5, 3}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->object().name, "Road");
  EXPECT_NEAR(hit->normal.y, 1.0f, 1e-3f);
}

TEST_F(PhysicsTest, CopiedBodyIsABodyOfItsOwn) {
  build([](cb::Scene& s) {
    auto& ball = makeObject(s, "Ball", {0, 10, 0});
    ball.add<cb::RigidBody>()->mass = 3;
    ball.add<cb::SphereCollider>()->radius = 0.25f;
  });
  auto& copy = engine.instantiate(find("/Ball"), glm::vec3(5, 10, 0), glm::quat(1, 0, 0, 0));
  auto* copyBody = copy.get<cb::RigidBody>();
  EXPECT_NE(copyBody->body(), find("/Ball").get<cb::RigidBody>()->body());
  // Bullet stores the inverse mass, so 3 kg is kept as 1/3. This shows that the copied field
  // reached the new body.
  EXPECT_FLOAT_EQ(1.0f / copyBody->body()->getInvMass(), 3.0f);
  frames(10);
  EXPECT_LT(copy.position().y, 10.0f);
  // Both start at the same height and fall through the same steps, so they must stay level.
  EXPECT_FLOAT_EQ(copy.position().y, find("/Ball").position().y);
  EXPECT_EQ(physics.bodyCount(), 2u);
}

TEST_F(PhysicsTest, DisabledBodyLeavesItsCollidersStaticWhereTheyAre) {
  build([](cb::Scene& s) {
    auto& ball = makeObject(s, "Ball", {0, 10, 0});
    ball.add<cb::RigidBody>();
    ball.add<cb::SphereCollider>()->radius = 0.25f;
  });
  frames(5);
  auto* body = find("/Ball").get<cb::RigidBody>();
  body->setEnabled(false);
  // Checked before any frame runs: the collider lets go of the body at once.
  EXPECT_EQ(find("/Ball").get<cb::Collider>()->attachedRigidbody(), nullptr);
  const float y = find("/Ball").position().y;
  frames(5);
  EXPECT_EQ(find("/Ball").position().y, y);
  auto hit = physics.raycast({0, 20, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  // The ball's top is 0.25 above its centre, so the collider is still found where the fall
  // stopped.
  EXPECT_NEAR(hit->point.y, y + 0.25f, 1e-3f);
  body->setEnabled(true);
  EXPECT_EQ(find("/Ball").get<cb::Collider>()->attachedRigidbody(), body);
  frames(5);
  EXPECT_LT(find("/Ball").position().y, y);
}

TEST_F(PhysicsTest, ColliderMovedUnderABodyRidesWithItAndStaysBehindWhenTakenOff) {
  build([](cb::Scene& s) {
    auto& bus = makeObject(s, "Bus", {0, 0, 0});
    addBody(bus, true);
    addBox(bus, {2, 2, 6});
    // The bus's box ends at z = 3, so rays at z = 10 can only meet the rider.
    addBox(makeObject(s, "Rider", {0, 0, 10}), glm::vec3(1));
  });
  auto& rider = find("/Rider");
  auto* bus = find("/Bus").get<cb::RigidBody>();
  rider.setParent(&find("/Bus"));
  // The new parent is taken into account when a frame runs, so the attached body is read after it.
  frame();
  EXPECT_EQ(rider.get<cb::Collider>()->attachedRigidbody(), bus);
  EXPECT_EQ(bus->colliders().size(), 2u);

  find("/Bus").setPosition({20, 0, 0});
  frames(2);
  EXPECT_FALSE(physics.raycast({0, 10, 10}, {0, -1, 0}));
  auto hit = physics.raycast({20, 10, 10}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, rider.get<cb::Collider>());

  rider.setParent(nullptr);
  frame();
  EXPECT_EQ(rider.get<cb::Collider>()->attachedRigidbody(), nullptr);
  find("/Bus").setPosition({40, 0, 0});
  frames(2);
  // The rider stayed at x = 20 when it was taken off, while the bus went on to 40.
  EXPECT_TRUE(physics.raycast({20, 10, 10}, {0, -1, 0}));
}

}  // namespace
