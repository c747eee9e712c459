#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <tuple>

#include "engine/anim/anim.hpp"
#include "engine/core/core.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/level/level_positions.hpp"
#include "game/scenes/rider/walker_builder.hpp"
#include "game/street/civlilian_walk.hpp"
#include "game/street/spawn_pedestrian.hpp"
#include "packages/traffic/car_model.hpp"
#include "packages/traffic/traffic_car.hpp"

namespace {

constexpr double kFrame = 1.0 / 60;

// Flat ground, a hidden walker template, and whatever the test adds.
struct StreetWorld : ::testing::Test {
  cb::Engine engine;
  cb::PhysicsSystem physics{engine};
  cb::AnimatorSystem animators{engine};
  cb::SceneObject* walkerTemplate = nullptr;
  std::function<void(cb::Scene&)> extra;

  void SetUp() override {
    cb::Log::get().setEcho(false);
    cb::Random::get().seed(5);
  }
  void build(bool ground = true) {
    engine.registerScene("Street", [this, ground](cb::Scene& s) {
      if (ground) {
        cb::SceneObject& g = s.create("Ground");
        g.setPosition({0, -0.5f, 0});
        g.add<cb::BoxCollider>()->size = {400, 1, 400};
      }
      cb::SceneObject& templates = s.create("Templates");
      templates.setActive(false);
      walkerTemplate = &game::buildWalker(s, 3);
      walkerTemplate->setParent(&templates, false);
      if (extra) extra(s);
    });
    engine.loadSceneNow("Street");
  }
  game::SpawnPedestrian& addSpawner(cb::Scene& s, glm::vec3 at, glm::vec3 size) {
    cb::SceneObject& area = s.create("Area");
    area.setPosition(at);
    area.setLocalEulerAngles({0, 0, 180});
    auto* box = area.add<cb::BoxCollider>();
    box->isTrigger = true;
    box->size = size;
    auto* spawner = area.add<game::SpawnPedestrian>();
    spawner->ObjectToSpawn = walkerTemplate;
    return *spawner;
  }
  void run(double seconds, const std::function<void()>& each = {}) {
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i) {
      engine.runFrame(kFrame);
      if (each) each();
    }
  }
};

// Every probe meets the ground: a full crowd, one walker a unit above each point, each in a
// jacket of its own colour, all inside twice the area's box. No ground: no walkers, after all
// the attempts.
TEST_F(StreetWorld, TheSpawnerScattersItsCrowdOverTheGroundItFinds) {
  struct Case {
    const char* name;
    bool ground;
    std::size_t walkers;
  };
  for (const Case& c : {Case{"ground", true, 100}, Case{"no ground", false, 0}}) {
    SCOPED_TRACE(c.name);
    game::SpawnPedestrian* spawner = nullptr;
    extra = [&](cb::Scene& s) { spawner = &addSpawner(s, {10, 0, -20}, {8, 0.02f, 4}); };
    build(c.ground);
    engine.runFrame(kFrame);
    ASSERT_NE(spawner, nullptr);
    ASSERT_EQ(spawner->SpawnPedestrianList.size(), c.walkers);
    ASSERT_EQ(spawner->PointsToMove.size(), c.walkers);
    std::set<std::tuple<float, float, float>> colours;
    for (std::size_t i = 0; i < c.walkers; ++i) {
      const glm::vec3 q = spawner->PointsToMove[i];
      EXPECT_NEAR(q.y, 0.0f, 0.02f);  // a box answers rays a few millimetres off its face
      EXPECT_LE(std::abs(q.x - 10), 8.1f);
      EXPECT_LE(std::abs(q.z + 20), 4.1f);
      cb::SceneObject* w = spawner->SpawnPedestrianList[i].get();
      ASSERT_NE(w, nullptr);
      EXPECT_TRUE(w->activeInHierarchy());
      EXPECT_EQ(w->get<game::CivlilianWalk>()->spawnobj.get(), spawner);
      const cb::MeshRenderer* torso = w->find("Hips/Torso")->get<cb::MeshRenderer>();
      ASSERT_EQ(torso->materials.size(), 2u);
      const glm::vec4 col = torso->materials[1]->color;
      colours.insert({col.r, col.g, col.b});
    }
    if (c.walkers) {
      // Placed a unit above its point; it walks down onto it in the first steps.
      EXPECT_GT(colours.size(), 90u);
    }
  }
}

// Walkers stay on their points' ground and keep changing where they head for.
TEST_F(StreetWorld, WalkersWalkBetweenTheirSpawnersPoints) {
  game::SpawnPedestrian* spawner = nullptr;
  extra = [&](cb::Scene& s) {
    spawner = &addSpawner(s, {0, 0, 0}, {10, 0.02f, 10});
    spawner->numPoints = 12;
  };
  build();
  engine.runFrame(kFrame);
  ASSERT_EQ(spawner->SpawnPedestrianList.size(), 12u);
  cb::SceneObject& w = *spawner->SpawnPedestrianList[0].get();
  const glm::vec3 start = w.position();
  std::set<int> targets;
  float fastest = 0;
  glm::vec3 last = start;
  run(30, [&] {
    targets.insert(w.get<game::CivlilianWalk>()->i);
    fastest = std::max(fastest, glm::length(w.position() - last) / static_cast<float>(kFrame));
    last = w.position();
  });
  EXPECT_GE(targets.size(), 3u);
  EXPECT_LE(fastest, game::CivlilianWalk::kSpeed * 2.01f);  // one frame may hold two steps
  EXPECT_NEAR(w.position().y, 0.0f, 0.05f);
  EXPECT_LE(std::abs(w.position().x), 10.1f);
  EXPECT_LE(std::abs(w.position().z), 10.1f);
  EXPECT_EQ(w.get<cb::Animator>()->currentStateInfo(0).name, "Walk");
}

// Struck by the bus faster than 2 m/s a walker falls and stays down; slower it is only pushed;
// a traffic car, however fast, never knocks one down.
TEST_F(StreetWorld, OnlyTheBusFasterThanTwoMetresASecondKnocksAWalkerDown) {
  struct Case {
    const char* name;
    float speed;
    bool traffic;
    bool down;
  };
  const Case cases[] = {{"bus at 1.5 m/s", 1.5f, false, false},
                        {"bus at 2 m/s", 2.0f, false, false},
                        {"bus at 4 m/s", 4.0f, false, true},
                        {"traffic car at 10 m/s", 10.0f, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cb::SceneObject* walker = nullptr;
    cb::RigidBody* bus = nullptr;
    extra = [&](cb::Scene& s) {
      walker = &s.engine().instantiate(*walkerTemplate, {0, 0, 0}, glm::quat(1, 0, 0, 0));
      walker->setActive(true);
      if (c.traffic) {
        auto net = std::make_shared<cb::TrafficNetwork>();
        cb::TrafficLane lane;
        lane.points = {{0, 0, -30}, {0, 0, 100}};
        lane.speedLimit = c.speed;
        net->addLane(lane);
        net->finalise();
        cb::TrafficCar& car =
            cb::buildTrafficCar(s, cb::makeTrafficCarLook(), cb::CarShape::Saloon, {1, 0, 0, 1});
        car.setNetwork(net);
        car.placeOn(0, 15, c.speed);
        return;
      }
      cb::SceneObject& b = s.create("Bus");
      b.tag = "Player";
      b.setPosition({0, 1.6f, -8});
      auto* box = b.add<cb::BoxCollider>();
      box->size = {2.5f, 3.0f, 10.0f};
      bus = b.add<cb::RigidBody>();
      bus->mass = 12000;
      bus->useGravity = false;
      bus->setFreezeRotation(true);
    };
    build();
    auto* walk = walker->get<game::CivlilianWalk>();
    float maxSpeedSeen = 0;
    run(6, [&] {
      if (bus) {
        bus->setVelocity({0, 0, c.speed});
        maxSpeedSeen = std::max(maxSpeedSeen, glm::length(bus->velocity()));
      }
    });
    EXPECT_EQ(walk->down(), c.down);
    EXPECT_EQ(walk->enabled(), !c.down);
    EXPECT_EQ(walker->get<cb::RigidBody>()->isKinematic, c.down);
    EXPECT_EQ(walker->get<cb::CapsuleCollider>()->enabled(), !c.down);
    const auto state = walker->get<cb::Animator>()->currentStateInfo(0);
    EXPECT_EQ(state.name, c.down ? "Death" : "Walk");
    if (c.down) {
      // Lying on the ground at the end of the fall, and still there later.
      EXPECT_LT(walker->find("Hips")->position().y, 0.4f);
      const glm::vec3 at = walker->position();
      run(6);
      EXPECT_EQ(walker->position(), at);
      EXPECT_TRUE(walk->down());
    } else if (!c.traffic) {
      // Pushed ahead of the bus, still standing.
      EXPECT_GT(walker->position().z, 0.5f);
      EXPECT_LT(walker->find("Hips")->position().y, 1.2f);
      EXPECT_GT(walker->find("Hips")->position().y, 0.7f);
    }
  }
}

// The trip level switches each spawner (and so its walkers) on within 80 m of the player's bus.
TEST_F(StreetWorld, SpawnersSwitchByTheirDistanceFromTheBus) {
  const float distances[] = {10.0f, 79.9f, 80.0f, 80.1f, 200.0f};
  std::vector<game::SpawnPedestrian*> spawners;
  cb::SceneObject* bus = nullptr;
  game::LevelPositions* levels = nullptr;
  extra = [&](cb::Scene& s) {
    for (float d : distances) {
      spawners.push_back(&addSpawner(s, {d, 0, 0}, {1, 0.02f, 1}));
      spawners.back()->numPoints = 3;
    }
    bus = &s.create("Bus");
    // Behaviours of an inactive object never wake: only the check is run, by hand.
    cb::SceneObject& holder = s.create("Levels");
    holder.setActive(false);
    levels = holder.add<game::LevelPositions>();
  };
  build();
  engine.runFrame(kFrame);
  levels->CurrentPlayer = bus;
  for (auto* sp : spawners) levels->spawnPedestriansList.push_back(&sp->object());
  levels->PedestrianCheck();
  for (std::size_t k = 0; k < spawners.size(); ++k) {
    SCOPED_TRACE(distances[k]);
    const bool near = distances[k] <= 80.0f;
    EXPECT_EQ(spawners[k]->object().activeSelf(), near);
    ASSERT_EQ(spawners[k]->SpawnPedestrianList.size(), 3u);
    for (auto& w : spawners[k]->SpawnPedestrianList) EXPECT_EQ(w.get()->activeSelf(), near);
  }
  // The bus drives off: the near ones go, the far one comes.
  bus->setPosition({200, 0, 0});
  levels->PedestrianCheck();
  for (std::size_t k = 0; k < spawners.size(); ++k) {
    SCOPED_TRACE(distances[k]);
    EXPECT_EQ(spawners[k]->object().activeSelf(), std::abs(200.0f - distances[k]) <= 80.0f);
  }
}

}  // namespace
