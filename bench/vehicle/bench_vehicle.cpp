// One physics step of the bus driving circles among 200 static boxes, through the engine (a
// whole engine frame of one step: the VehicleController with its drive sources, the physics
// system's syncing and events) and as a bare Bullet world with the same bodies and a bare
// btRaycastVehicle stepped as Bullet's own action, side by side. The line printed last is the
// ratio of the two medians.

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>
#include "bench/common/ratio_main.hpp"

#include <unistd.h>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/physics/physics.hpp"
#include "packages/vehicle/vehicle.hpp"

namespace {

constexpr int kBoxes = 200;
constexpr float kStep = 0.02f;
constexpr int kSteps = 1500;
constexpr float kThrottle = 0.35f;
constexpr float kSteer = 1.0f;

// Boxes in a field beside the circle the bus drives.
glm::vec3 boxAt(int i) {
  return {-95.0f + 10.0f * static_cast<float>(i % 20), 1.0f,
          45.0f + 10.0f * static_cast<float>(i / 20)};
}
constexpr glm::vec3 kBoxSize{3, 2, 3};

// ---------------------------------------------------------------- through the engine

void buildScene(cb::Scene& s) {
  cb::SceneObject& ground = s.create("Ground");
  ground.setPosition({0, -0.5f, 0});
  ground.add<cb::BoxCollider>()->size = {400, 1, 400};
  for (int i = 0; i < kBoxes; ++i) {
    cb::SceneObject& b = s.create("Box");
    b.setPosition(boxAt(i));
    b.add<cb::BoxCollider>()->size = kBoxSize;
  }
  cb::makeTestBus(s, {0, 0.02f, 0}, 0, false);
}

void BM_EngineVehicleStep(benchmark::State& state) {
  cb::Log::get().setEcho(false);
  cb::Engine engine;
  cb::PhysicsSystem physics(engine);
  engine.registerScene("Track", buildScene);
  engine.loadSceneNow("Track");
  auto* bus = engine.findObjectOfType<cb::VehicleController>();
  bus->keyboardInput = false;
  cb::ManualDriveSource driver;
  driver.input = {kThrottle, 0, kSteer, false};
  driver.attachTo(bus);
  for (auto _ : state) engine.runFrame(kStep);  // exactly one physics step
  state.counters["kmh"] = bus->speedKmh();
  state.counters["x"] = bus->object().position().x;
  state.counters["z"] = bus->object().position().z;
}

// ---------------------------------------------------------------- bare Bullet

// The same Bullet objects and settings the engine makes, stepped with nothing around them but
// what any game driving a raycast vehicle needs: the drive, brake and steering each step.
struct BareWorld {
  enum : int { kQuery = 1, kStaticSolid = 2, kDynamic = 4, kBodyTrigger = 32, kAll = 63 };

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  btCompoundShape chassisShape;
  std::unique_ptr<btRigidBody> chassis;
  // Bullet's default raycaster would meet the chassis the rays start in; every game skips it.
  struct NotTheChassis : btVehicleRaycaster {
    btDynamicsWorld* world;
    const btCollisionObject* chassis = nullptr;
    explicit NotTheChassis(btDynamicsWorld* w) : world(w) {}
    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
      struct Callback : btCollisionWorld::ClosestRayResultCallback {
        const btCollisionObject* skip;
        Callback(const btVector3& a, const btVector3& b, const btCollisionObject* c)
            : ClosestRayResultCallback(a, b), skip(c) {}
        bool needsCollision(btBroadphaseProxy* p) const override {
          return p->m_clientObject != skip && ClosestRayResultCallback::needsCollision(p);
        }
      } hit(from, to, chassis);
      world->rayTest(from, to, hit);
      const btRigidBody* body = hit.hasHit() ? btRigidBody::upcast(hit.m_collisionObject) : nullptr;
      if (!body || !body->hasContactResponse()) return nullptr;
      result.m_hitPointInWorld = hit.m_hitPointWorld;
      result.m_hitNormalInWorld = hit.m_hitNormalWorld.normalized();
      result.m_distFraction = hit.m_closestHitFraction;
      return const_cast<btRigidBody*>(body);
    }
  } raycaster{&world};
  std::unique_ptr<btRaycastVehicle> vehicle;
  cb::VehicleTuning tuning = cb::VehicleTuning::cityBus();

  static btTransform at(glm::vec3 p) {
    return btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
  }

  void addStatic(glm::vec3 half, glm::vec3 p) {
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z)));
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shapes.back().get());
    bodies.push_back(std::make_unique<btRigidBody>(info));
    bodies.back()->setWorldTransform(at(p));
    world.addRigidBody(bodies.back().get(), kStaticSolid, kQuery | kDynamic | kBodyTrigger);
  }

  BareWorld() {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    addStatic({200, 0.5f, 200}, {0, -0.5f, 0});
    for (int i = 0; i < kBoxes; ++i) addStatic(kBoxSize * 0.5f, boxAt(i));

    const glm::vec3 com = tuning.centerOfMass;
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(1.25f, 1.375f, 6.0f)));
    chassisShape.addChildShape(at(glm::vec3(0, 1.725f, 0) - com), shapes.back().get());
    btVector3 inertia;
    chassisShape.calculateLocalInertia(tuning.mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(tuning.mass, nullptr, &chassisShape, inertia);
    chassis = std::make_unique<btRigidBody>(info);
    chassis->setWorldTransform(at(glm::vec3(0, 0.02f, 0) + com));
    chassis->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(chassis.get(), kDynamic, kAll);
    raycaster.chassis = chassis.get();

    btRaycastVehicle::btVehicleTuning bt;
    bt.m_suspensionStiffness = tuning.suspensionStiffness;
    bt.m_suspensionCompression = tuning.dampingCompression;
    bt.m_suspensionDamping = tuning.dampingRelaxation;
    bt.m_maxSuspensionTravelCm = tuning.suspensionTravel * 100;
    bt.m_frictionSlip = tuning.tyreGrip;
    bt.m_maxSuspensionForce = tuning.maxSuspensionForce;
    vehicle = std::make_unique<btRaycastVehicle>(bt, chassis.get(), &raycaster);
    vehicle->setCoordinateSystem(0, 1, 2);
    for (const cb::AxleTuning& a : tuning.axles)
      for (float side : {-1.0f, 1.0f}) {
        glm::vec3 mount = glm::vec3(side * a.halfTrack, tuning.wheelMountHeight, a.z) - com;
        vehicle
            ->addWheel(btVector3(mount.x, mount.y, mount.z), btVector3(0, -1, 0),
                       btVector3(-1, 0, 0), tuning.suspensionRestLength, tuning.wheelRadius, bt,
                       a.steering > 0)
            .m_rollInfluence = tuning.rollInfluence;
      }
    world.addAction(vehicle.get());
  }
  ~BareWorld() {
    world.removeAction(vehicle.get());
    world.removeRigidBody(chassis.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }

  void step() {
    // A fixed drive: the engine's would pull about as hard in its middle gears.
    const float drive = kThrottle * 1000 * 1.8f * tuning.finalDrive * tuning.driveForceScale() / 2;
    const float steer = glm::radians(kSteer * tuning.maxSteerAngle * 0.6f);
    for (int i = 0; i < vehicle->getNumWheels(); ++i) {
      const cb::AxleTuning& a = tuning.axles[static_cast<std::size_t>(i / 2)];
      vehicle->applyEngineForce(a.driven ? drive : 0, i);
      // Rolling resistance on the free wheels, as the engine's vehicle has.
      vehicle->setBrake(a.driven ? 0 : tuning.rollingResistance * tuning.mass * 9.81f / 4 * kStep,
                        i);
      vehicle->setSteeringValue(steer * a.steering, i);
    }
    world.stepSimulation(kStep, 0);
  }
};

void BM_BareVehicleStep(benchmark::State& state) {
  BareWorld bare;
  for (auto _ : state) bare.step();
  state.counters["kmh"] = bare.vehicle->getCurrentSpeedKmHour();
  state.counters["x"] = bare.chassis->getCenterOfMassPosition().x();
  state.counters["z"] = bare.chassis->getCenterOfMassPosition().z();
}

BENCHMARK(BM_EngineVehicleStep)->Iterations(kSteps)->Repetitions(7)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareVehicleStep)->Iterations(kSteps)->Repetitions(7)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::runWithRatio(argc, argv, "BM_EngineVehicleStep", "BM_BareVehicleStep",
                             "engine vehicle step / bare Bullet vehicle step");
}
