/*
 * Builds buses with game::buildBus and checks their parts, their driving, their doors, how cheaply
 * they draw and how they share paint. The EachBus tests run once for each of modes 0, 1 and 2:
 * each makes its own BusWorld, which loads a scene holding one bus, and those about motion then
 * step that engine in fixed frames and compare positions before and after. The BusLivery tests go
 * to the materials behind busMaterial, which all buses of one mode and colour share within the
 * process, so a test that changes one has to put it back.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "engine/anim/anim.hpp"
#include "engine/core/core.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/scenes/buses/bus_builder.hpp"
#include "packages/vehicle/vehicle.hpp"

namespace {

constexpr double kFrame = 1.0 / 60;

// One bus of a mode on a flat ground slab, with physics and animators running.
struct BusWorld {
  // Declared first because physics and animators take it in their constructors; members are
  // destroyed in reverse order, so it also outlives both of them and the bus.
  cb::Engine engine;
  cb::PhysicsSystem physics{engine};
  cb::AnimatorSystem animators{engine};
  cb::ManualDriveSource driver;
  game::BusObjects bus;

  explicit BusWorld(int mode, int colour = 0) {
    cb::Log::get().setEcho(false);
    engine.registerScene("Buses", [&](cb::Scene& s) {
      cb::SceneObject& ground = s.create("Ground");
      ground.setPosition({0, -0.5f, 0});
      // One metre thick and centred at -0.5, so its top is at height 0 and the bus starts 2 cm
      // above it.
      ground.add<cb::BoxCollider>()->size = {2000, 1, 2000};
      bus = game::buildBus(s, mode, colour, {0, 0.02f, 0}, 0);
      bus.vehicle->makeEngineSound = false;
    });
    engine.loadSceneNow("Buses");
    // Has to come after the load: bus is filled by the scene callback, and until that has run
    // there is no vehicle to attach to.
    driver.attachTo(bus.vehicle.get());
  }
  void seconds(double s) {
    // Adding 0.5 before the cut to int rounds to the nearest frame count. For 1.2 seconds that is
    // 72 frames, even if the division comes out a hair under 72.
    for (int i = 0, n = static_cast<int>(s / kFrame + 0.5); i < n; ++i) engine.runFrame(kFrame);
  }
};

class EachBus : public ::testing::TestWithParam<int> {};

TEST_P(EachBus, HasSeatsDoorsInnerPathAndPlayerColliders) {
  BusWorld w(GetParam());
  const game::BusObjects& b = w.bus;
  ASSERT_TRUE(b.root);
  EXPECT_EQ(b.root->tag, "Player");
  EXPECT_NE(b.root->get<cb::BoxCollider>(), nullptr);
  EXPECT_NE(b.root->get<cb::RigidBody>(), nullptr);
  // Every collider anywhere in the bus is tagged "Player", so the game tells it from the city.
  std::vector<cb::SceneObject*> open{b.root.get()};
  // Walks the whole tree with its own stack, so colliders at any depth are checked, not just those
  // on the root.
  while (!open.empty()) {
    cb::SceneObject* o = open.back();
    open.pop_back();
    if (o->get<cb::Collider>()) {
      EXPECT_EQ(o->tag, "Player") << o->name;
    }
    for (cb::SceneObject* c : o->children()) open.push_back(c);
  }

  ASSERT_GE(b.seats.size(), 20u);
  for (std::size_t i = 0; i < b.seats.size(); ++i) {
    ASSERT_TRUE(b.seats[i]);
    EXPECT_EQ(b.seats[i]->name, "Seat" + std::to_string(i));
    EXPECT_EQ(b.seats[i]->parent(), b.root.get());
    const glm::vec3 p = b.seats[i]->localPosition();
    EXPECT_LT(std::abs(p.x), 1.3f);  // inside the body
    // A dot product above 0.99 lets a seat turn about 8 degrees at most from the way the bus
    // faces.
    EXPECT_GT(glm::dot(b.seats[i]->forward(), b.root->forward()), 0.99f);
  }

  ASSERT_EQ(b.doors.size(), 2u);
  ASSERT_EQ(b.doorHandles.size(), 2u);
  for (const game::BusDoor& d : b.doors) {
    ASSERT_TRUE(d.animator);
    EXPECT_TRUE(d.animator->hasParameter("open"));
    EXPECT_TRUE(d.animator->hasParameter("close"));
    ASSERT_TRUE(d.handle);
    // World x can stand for the bus's own x here, because the bus was built at x 0 with a turn of
    // 0 and no frame has run yet.
    EXPECT_GT(d.handle->position().x, 1.3f);  // outside, on the kerb side
    ASSERT_EQ(d.path.size(), 2u);
    EXPECT_NEAR(d.path.back()->localPosition().x, 0, 1e-4);  // ends in the aisle
  }
  ASSERT_GE(b.innerWayPoints.size(), 4u);
  for (std::size_t i = 0; i < b.innerWayPoints.size(); ++i)
    EXPECT_EQ(b.innerWayPoints[i]->name, "InnerWayPoint" + std::to_string(i));
  EXPECT_GT(b.framing.distance, 8);
  EXPECT_GT(b.framing.height, 2);
}

TEST_P(EachBus, DrivesForwardUnderThrottle) {
  BusWorld w(GetParam());
  w.seconds(1.0);  // settles on its springs
  const glm::vec3 start = w.bus.root->position();
  w.driver.input = {1, 0, 0, false};
  w.seconds(5.0);
  // Measured from the settled position, so the drop onto the springs is not counted as travel.
  const glm::vec3 moved = w.bus.root->position() - start;
  EXPECT_GT(moved.z, 8);
  EXPECT_LT(std::abs(moved.x), 1.0f);
  EXPECT_GT(w.bus.vehicle->speedKmh(), 10);
  // 0.98 allows a tilt of about 11 degrees.
  EXPECT_GT(w.bus.root->up().y, 0.98f);  // upright on its wheels
}

TEST_P(EachBus, DoorSwingsOpenAndShutOnItsTriggers) {
  BusWorld w(GetParam());
  // The doors take turns in one world: each is open and shut again before the next is triggered.
  for (const game::BusDoor& d : w.bus.doors) {
    // Measured in the door's frame, so the body settling on its springs does not count.
    auto edge = [&] {
      // Takes a point on the panel, 1.5 up and 0.4 along its negative z, out to the world and back
      // into the door's frame. The panel's own turn is then all that moves it.
      return d.door->inverseTransformPoint(d.panel->transformPoint({0, 1.5f, -0.4f}));
    };
    const glm::vec3 shut = edge();
    d.animator->setTrigger("open");
    // 72 frames, which must be enough for the swing to finish, since both the state and the edge
    // are read straight afterwards.
    w.seconds(1.2);
    EXPECT_EQ(d.animator->currentStateInfo().name, "open");
    const glm::vec3 open = edge();
    EXPECT_GT(open.x - shut.x, 0.3f);  // the free edge swung out from the side
    d.animator->setTrigger("close");
    w.seconds(1.2);
    EXPECT_EQ(d.animator->currentStateInfo().name, "closed");
    EXPECT_LT(glm::length(edge() - shut), 0.02f);
  }
}

// The renderer draws renderers sharing mesh and material in one call: a bus is a handful of
// such pairs (body, trim, wheels, each door's panel and kick plate), its wheels all one of them.
TEST_P(EachBus, DrawsAsAFewMeshAndMaterialPairsWithAllWheelsInOne) {
  BusWorld w(GetParam());
  // Pairs are told apart by address, so two materials that look alike but are separate objects
  // count twice.
  std::set<std::pair<const cb::Mesh*, const cb::Material*>> pairs;
  std::vector<cb::SceneObject*> open{w.bus.root.get()};
  while (!open.empty()) {
    cb::SceneObject* o = open.back();
    open.pop_back();
    if (auto* r = o->get<cb::MeshRenderer>())
      for (const cb::MaterialPtr& m : r->materials) pairs.insert({r->mesh.get(), m.get()});
    for (cb::SceneObject* c : o->children()) open.push_back(c);
  }
  // With two doors the limit is 3 + 2 * 2 = 7 pairs.
  EXPECT_LE(pairs.size(), 3 + 2 * w.bus.doors.size());

  std::set<std::pair<const cb::Mesh*, const cb::Material*>> wheels;
  for (const cb::Ref<cb::SceneObject>& wheel : w.bus.wheels)
    for (cb::MeshRenderer* r : wheel->getAllInChildren<cb::MeshRenderer>(true))
      wheels.insert({r->mesh.get(), r->material().get()});
  // Without enough wheels the single pair below would prove little.
  ASSERT_GE(w.bus.wheels.size(), 4u);
  EXPECT_EQ(wheels.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Modes, EachBus, ::testing::Values(0, 1, 2), [](const auto& info) {
  return std::string(info.param == 0 ? "CityBus" : info.param == 1 ? "SchoolBus" : "Coach");
});

TEST(BusLivery, OneSharedMaterialPerModeAndColour) {
  for (int mode = 0; mode < 3; ++mode)
    for (int c = 0; c < game::busColourCount; ++c) {
      EXPECT_EQ(game::busMaterial(mode, c), game::busMaterial(mode, c));
      // Colour 0 is skipped because it would be compared with itself.
      if (c > 0) {
        EXPECT_NE(game::busMaterial(mode, c), game::busMaterial(mode, 0));
      }
      EXPECT_EQ(game::busMaterial(mode, c)->color, game::busLivery(mode, c));
    }
  EXPECT_GT(game::busLivery(1, 0).r, 0.9f);  // the school bus is yellow
  EXPECT_GT(game::busLivery(1, 0).g, 0.7f);
  EXPECT_LT(game::busLivery(1, 0).b, 0.2f);
}

TEST(BusLivery, RecolouringTheMaterialShowsOnEveryBusBuiltWithIt) {
  cb::Engine engine;
  std::vector<game::BusObjects> buses;
  engine.registerScene("Two", [&](cb::Scene& s) {
    buses.push_back(game::buildBus(s, 0, 3, {0, 0, 0}, 0));
    buses.push_back(game::buildBus(s, 0, 3, {10, 0, 0}, 90));
    buses.push_back(game::buildBus(s, 0, 2, {20, 0, 0}, 0));
  });
  engine.loadSceneNow("Two");
  const glm::vec4 before = game::busLivery(0, 3);
  game::busMaterial(0, 3)->color = {0.1f, 0.9f, 0.1f, 1};
  // Counts the material slots in a bus whose colour equals the given one exactly. Exact comparison
  // works because the same literals are written and looked for.
  auto painted = [](const game::BusObjects& b, glm::vec4 colour) {
    int n = 0;
    std::vector<cb::SceneObject*> open{b.root.get()};
    while (!open.empty()) {
      cb::SceneObject* o = open.back();
      open.pop_back();
      if (auto* r = o->get<cb::MeshRenderer>())
        for (const cb::MaterialPtr& m : r->materials) n += m->color == colour;
      for (cb::SceneObject* c : o->children()) open.push_back(c);
    }
    return n;
  };
  EXPECT_GT(painted(buses[0], {0.1f, 0.9f, 0.1f, 1}), 0);
  // Equal counts show that the second bus, placed and turned differently, took the new colour on
  // as many parts as the first.
  EXPECT_EQ(painted(buses[0], {0.1f, 0.9f, 0.1f, 1}), painted(buses[1], {0.1f, 0.9f, 0.1f, 1}));
  EXPECT_EQ(painted(buses[2], {0.1f, 0.9f, 0.1f, 1}), 0);
  EXPECT_GT(painted(buses[2], game::busLivery(0, 2)), 0);
  // The material outlives this engine's scene, so without this line a later check of it against
  // busLivery(0, 3) would fail.
  game::busMaterial(0, 3)->color = before;
}

}  // namespace
