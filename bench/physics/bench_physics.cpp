// One physics step of a busy street, through the engine (PhysicsSystem and whole engine frames)
// and as the bare Bullet world with the same bodies and settings, side by side. The line printed
// last is the ratio of the two medians.
//
// The street: a ground slab, 100 trigger zones in a grid, 150 dynamic boxes and balls that fall
// through the zones and are thrown up again every 50 steps, and 50 kinematic car-sized blocks
// driving circles through zones and crates.

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>
#include "bench/common/ratio_main.hpp"

#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/physics/bullet_bridge.hpp"
#include "engine/physics/physics.hpp"

namespace {

// Steps the same street in two worlds, one driven by the engine's behaviours and one by direct
// Bullet calls, so the difference is the engine's own cost. Street holds the only copy of the
// layout and the cars' paths; buildStreet turns it into scene objects and BareWorld into Bullet
// objects. Sizes, kicks and step length must stay matched between the two, or the ratio compares
// different work. Each benchmark run starts from a fresh world and covers the same number of
// steps.
constexpr int kZones = 100;
constexpr int kDynamic = 150;
constexpr int kMovers = 50;
constexpr int kKickEvery = 50;
constexpr float kKick = 6.0f;
constexpr float kStep = 0.02f;
// 600 steps of 0.02 s are 12 s of street time.
constexpr int kSteps = 600;

struct Street {
  struct Zone {
    glm::vec3 at;
  };
  struct Crate {
    glm::vec3 at;
    bool ball;
  };
  struct Mover {
    float radius, phase, speed;  // speed in radians per second
  };
  std::vector<Zone> zones;
  std::vector<Crate> crates;
  std::vector<Mover> movers;

  Street() {
    // A 10 by 10 grid from -36 to 36 m. Zones are 4 m wide and 8 m apart, which leaves 4 m gaps,
    // so moving bodies keep entering and leaving them.
    for (int i = 0; i < kZones; ++i)
      zones.push_back({{-36.0f + 8.0f * (i % 10), 1.5f, -36.0f + 8.0f * (i / 10)}});
    // Rows of 15 at four staggered heights, every third one a ball. Crate 17 lands at x = -30 + 4
    // * 2 = -22, y = 2 + 1.5 = 3.5, z = -30 + 6 = -24, and is a box.
    for (int i = 0; i < kDynamic; ++i)
      crates.push_back({{-30.0f + 4.0f * (i % 15), 2.0f + 1.5f * (i % 4), -30.0f + 6.0f * (i / 15)},
                        i % 3 == 0});
    for (int i = 0; i < kMovers; ++i)
      movers.push_back({8.0f + 0.6f * i, 0.37f * i, 0.4f + 0.01f * i});
  }
  static glm::vec3 moverAt(const Mover& m, float t) {
    // The position depends on time alone, so it gathers no error from step to step and both worlds
    // can work it out independently. A height of 0.75 is half a car's, which puts its underside
    // level with the ground's top at 0.
    float a = m.phase + m.speed * t;
    return {m.radius * std::cos(a), 0.75f, m.radius * std::sin(a)};
  }
  static glm::quat moverFacing(const Mover& m, float t) {
    // The angle is negated because a positive turn about y carries +x towards -z, while the path
    // runs from +x towards +z. This keeps the car's long z side along its direction of travel.
    return glm::angleAxis(-(m.phase + m.speed * t), glm::vec3(0, 1, 0));
  }
};

const Street& street() {
  static const Street s;
  return s;
}

// ---------------------------------------------------------------- through the engine

struct Mover : cb::Behaviour {
  Street::Mover path{};
  void fixedUpdate() override {
    float t = static_cast<float>(time().fixedTime);
    object().setPositionAndRotation(Street::moverAt(path, t), Street::moverFacing(path, t));
  }
};

struct Thrower : cb::Behaviour {
  std::vector<cb::RigidBody*> bodies;
  // Gathered once, cars included, which is why the kick below tests isKinematic. The pointers stay
  // usable because this scene destroys no bodies.
  void start() override { bodies = engine().findObjectsOfType<cb::RigidBody>(); }
  void fixedUpdate() override {
    if (time().physicsStepCount % kKickEvery != 0) return;
    for (auto* b : bodies)
      if (!b->isKinematic) b->addForce({0, kKick, 0}, cb::ForceMode::VelocityChange);
  }
};

// Counts what the zones hear, so the events are really delivered to someone.
struct ZoneCounter : cb::Behaviour {
  // One total for all the zones; it outlives the engine, so each run has to set it back to zero.
  static inline long heard = 0;
  void onTriggerEnter(cb::Collider&) override { ++heard; }
  void onTriggerStay(cb::Collider&) override { ++heard; }
  void onTriggerExit(cb::Collider&) override { ++heard; }
};

void buildStreet(cb::Scene& s) {
  const Street& st = street();
  auto& ground = s.create("Ground");
  ground.setPosition({0, -0.5f, 0});
  // Full edge lengths here; the bare world's box shapes take half of each, (100, 0.5, 100) for
  // this slab.
  ground.add<cb::BoxCollider>()->size = {200, 1, 200};
  for (auto& z : st.zones) {
    auto& o = s.create("Zone");
    o.setPosition(z.at);
    auto* box = o.add<cb::BoxCollider>();
    box->size = {4, 3, 4};
    box->isTrigger = true;
    o.add<ZoneCounter>();
  }
  for (auto& c : st.crates) {
    auto& o = s.create("Crate");
    o.setPosition(c.at);
    o.add<cb::RigidBody>();
    if (c.ball) o.add<cb::SphereCollider>()->radius = 0.5f;
    else o.add<cb::BoxCollider>()->size = glm::vec3(1);
  }
  for (auto& m : st.movers) {
    auto& o = s.create("Car");
    o.setPositionAndRotation(Street::moverAt(m, 0), Street::moverFacing(m, 0));
    o.add<cb::RigidBody>()->isKinematic = true;
    o.add<cb::BoxCollider>()->size = {2, 1.5f, 4};
    o.add<Mover>()->path = m;
  }
  s.create("Thrower").add<Thrower>();
}

void BM_EngineStep(benchmark::State& state) {
  cb::Log::get().setEcho(false);
  cb::Engine engine;
  cb::PhysicsSystem physics(engine);
  engine.registerScene("Street", buildStreet);
  engine.loadSceneNow("Street");
  ZoneCounter::heard = 0;
  double pairs = 0;
  for (auto _ : state) {
    engine.runFrame(kStep);  // exactly one physics step
    pairs += static_cast<double>(physics.triggerPairCount());
  }
  // Averages per step, which stay comparable if the step count is changed.
  state.counters["zone_pairs"] = pairs / static_cast<double>(state.iterations());
  state.counters["events"] =
      static_cast<double>(ZoneCounter::heard) / static_cast<double>(state.iterations());
}

// ---------------------------------------------------------------- bare Bullet

// The same Bullet objects and settings the physics system uses, stepped with nothing around them
// but what any game needs: moving the kinematic bodies and throwing the crates.
struct BareWorld {
  // Collision groups as the physics system sets them up.
  enum : int {
    // One bit each, so they combine into masks; kAll is the sum of the six. Bullet pairs two
    // objects only if each one's mask holds the other's group, so cars, whose mask lacks
    // kStaticSolid and kKinematic, are tested against neither the ground nor each other.
    kQuery = 1,
    kStaticSolid = 2,
    kDynamic = 4,
    kKinematic = 8,
    kStaticTrigger = 16,
    kBodyTrigger = 32,
    kAll = 63
  };

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  // Declared after the four parts it points to, so it is built after them and destroyed before
  // them.
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  // Bullet owns neither shapes nor objects. Objects are declared after shapes so that they are
  // destroyed first, while the shapes they point to still exist.
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<btRigidBody*> crates;
  std::vector<btRigidBody*> cars;
  long steps = 0;

  static btTransform pose(glm::vec3 p, glm::quat q = glm::quat(1, 0, 0, 0)) {
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
  }
  btCollisionShape* keep(std::unique_ptr<btCollisionShape> s) {
    shapes.push_back(std::move(s));
    return shapes.back().get();
  }
  btRigidBody* body(float mass, btCollisionShape* shape, const btTransform& at, int group,
                    int mask) {
    btVector3 inertia(0, 0, 0);
    // Mass 0 marks a body that forces cannot move, and its inertia stays zero.
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    auto rb = std::make_unique<btRigidBody>(info);
    rb->setWorldTransform(at);
    // Bullet works out a kinematic body's velocity from the change since this transform. Left at
    // the origin, it would make a car's first step look like a leap from there to its start.
    rb->setInterpolationWorldTransform(at);
    btRigidBody* raw = rb.get();
    if (group == kKinematic) {
      raw->setCollisionFlags(raw->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      // Cars are moved by hand, so Bullet must not put them to sleep: with the forced bounds
      // update switched off, a sleeping car's bounds would stay where they were. It is set before
      // the body is added because adding a static body marks it asleep unless this state is in
      // place.
      raw->setActivationState(DISABLE_DEACTIVATION);
    }
    world.addRigidBody(raw, group, mask);
    objects.push_back(std::move(rb));
    return raw;
  }

  BareWorld() {
    const Street& st = street();
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    broadphase.setVelocityPrediction(cb::bullet::kBroadphasePrediction);
    body(0, keep(std::make_unique<btBoxShape>(btVector3(100, 0.5f, 100))), pose({0, -0.5f, 0}),
         kStaticSolid, kQuery | kDynamic | kBodyTrigger);
    for (auto& z : st.zones) {
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(keep(std::make_unique<btBoxShape>(btVector3(2, 1.5f, 2))));
      // Overlaps with a zone are still found, but nothing is pushed out of it.
      o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE |
                           btCollisionObject::CF_STATIC_OBJECT);
      o->setActivationState(ISLAND_SLEEPING);
      // Set before the zone is added, since adding computes its bounds from this transform and a
      // sleeping object's bounds are not refreshed afterwards.
      o->setWorldTransform(pose(z.at));
      world.addCollisionObject(o.get(), kStaticTrigger, kDynamic | kKinematic | kBodyTrigger);
      objects.push_back(std::move(o));
    }
    for (auto& c : st.crates) {
      btCollisionShape* shape =
          c.ball ? keep(std::make_unique<btSphereShape>(0.5f))
                 : keep(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
      btRigidBody* rb = body(1, shape, pose(c.at), kDynamic, kAll);
      // Bullet multiplies spin by (1 - damping) to the power of the step length. Solving for a
      // division by 1 + 0.05 * 0.02 = 1.001 per step gives 1 - 1.001^-50, about 0.049. Linear
      // damping is zero.
      rb->setDamping(0, static_cast<btScalar>(1.0 - std::pow(1.0 + 0.05 * kStep, -1.0 / kStep)));
      crates.push_back(rb);
    }
    for (auto& m : st.movers)
      cars.push_back(body(0, keep(std::make_unique<btBoxShape>(btVector3(1, 0.75f, 2))),
                          pose(Street::moverAt(m, 0), Street::moverFacing(m, 0)), kKinematic,
                          kQuery | kDynamic | kStaticTrigger | kBodyTrigger));
  }
  ~BareWorld() {
    // The objects are freed before the world is, so they must be taken out of it first.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
      world.removeCollisionObject(it->get());
  }

  void step() {
    ++steps;
    const float t = static_cast<float>(steps) * kStep;
    const Street& st = street();
    // Cars were added in the order of the movers, so one index serves both lists. They move before
    // the world steps, so that Bullet sees this step's motion.
    for (std::size_t i = 0; i < cars.size(); ++i)
      cars[i]->setWorldTransform(
          pose(Street::moverAt(st.movers[i], t), Street::moverFacing(st.movers[i], t)));
    if (steps % kKickEvery == 0)
      for (auto* rb : crates) {
        // An impulse of mass times 6 changes the speed by 6 m/s whatever the mass, matching the
        // engine side's velocity change.
        rb->applyCentralImpulse(btVector3(0, kKick / rb->getInvMass(), 0));
        // An impulse does not wake a sleeping body, so a crate that had come to rest would
        // otherwise stay on the ground.
        rb->activate();
      }
    // With zero substeps Bullet advances by exactly the given time in one step, instead of
    // dividing it into fixed steps of its own.
    world.stepSimulation(kStep, 0);
  }
};

void BM_BareBulletStep(benchmark::State& state) {
  BareWorld bare;
  for (auto _ : state) bare.step();
}

// The iteration count is fixed because the street changes as it runs: both sides must go through
// the same 600 steps for their times to compare.
BENCHMARK(BM_EngineStep)->Iterations(kSteps)->Repetitions(7)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBulletStep)->Iterations(kSteps)->Repetitions(7)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Both names must match the registered functions; if either median is not found, the ratio line
  // is left out.
  return bench::runWithRatio(argc, argv, "BM_EngineStep", "BM_BareBulletStep",
                             "engine step / bare Bullet step");
}
