// One physics step of the bus on a square of drivable ground with houses round it and lights
// along its sides (all green): driven by the autopilot from corner to corner (its path following,
// speed plan, look-ahead rays and light scan, with a re-plan every few seconds), and driven by a
// fixed input alone, side by side. The line printed last is the ratio of the two medians: what the
// autopilot adds to a step of the vehicle.

#include <benchmark/benchmark.h>

#include "bench/common/ratio_main.hpp"
#include "engine/core/core.hpp"
#include "engine/nav/nav_surface.hpp"
#include "engine/nav/nav_system.hpp"
#include "engine/physics/physics.hpp"
#include "packages/autopilot/autopilot.hpp"
#include "packages/traffic/traffic_light.hpp"
#include "packages/vehicle/vehicle.hpp"

namespace {

constexpr float kStep = 0.02f;
constexpr int kSteps = 1500;
constexpr int kHouses = 120;
constexpr int kLights = 40;
constexpr float kSide = 240;  // of the drivable square, centred on the origin

const glm::vec3 kCorners[] = {{100, 0, 100}, {-100, 0, 100}, {-100, 0, -100}, {100, 0, -100}};

void buildScene(cb::Scene& s) {
  cb::SceneObject& ground = s.create("Ground");
  ground.setPosition({0, -0.5f, 0});
  ground.add<cb::BoxCollider>()->size = {600, 1, 600};
  ground.add<cb::NavSurface>()->setBoxTop({0, 0, 0}, {kSide, 1, kSide});
  for (int i = 0; i < kHouses; ++i) {
    cb::SceneObject& h = s.create("House");
    const float along = -140.0f + 10.0f * static_cast<float>(i % 30);
    const int side = i / 30;
    const glm::vec3 at = side == 0   ? glm::vec3(along, 2, 135)
                         : side == 1 ? glm::vec3(along, 2, -135)
                         : side == 2 ? glm::vec3(135, 2, along)
                                     : glm::vec3(-135, 2, along);
    h.setPosition(at);
    h.add<cb::BoxCollider>()->size = {6, 4, 6};
  }
  for (int i = 0; i < kLights; ++i) {
    cb::SceneObject& l = s.create("Light");
    l.setPosition(
        {-115.0f + 6.0f * static_cast<float>(i), 0, static_cast<float>((i % 2) * 230 - 115)});
    for (const char* lamp : {"Red", "Yellow", "Green"}) s.create(lamp, &l);
    l.add<cb::TrafficLight>()->approach = i % 4 == 0 ? cb::Approach::South : cb::Approach::East;
  }
  cb::makeTestBus(s, {0, 0.02f, 0}, 0, false).keyboardInput = false;
}

struct World {
  cb::NavSystem nav;
  cb::Engine engine;
  cb::PhysicsSystem physics{engine};
  cb::VehicleController* bus = nullptr;
  World() {
    cb::Log::get().setEcho(false);
    engine.addSystem(&nav);
    engine.registerScene("Square", buildScene);
    engine.loadSceneNow("Square");
    bus = engine.findObjectOfType<cb::VehicleController>();
    // Green throughout: every light is looked at each step, none holds the bus.
    for (cb::TrafficLight* l : engine.findObjectsOfType<cb::TrafficLight>())
      l->show(cb::Lamp::Green);
  }
};

void BM_AutopilotStep(benchmark::State& state) {
  World w;
  auto* pilot = w.bus->object().add<cb::Autopilot>();
  int next = 0;
  pilot->arrived.addListener([&] { pilot->driveTo(kCorners[++next % 4]); });
  pilot->driveTo(kCorners[0]);
  for (auto _ : state) w.engine.runFrame(kStep);  // exactly one physics step
  state.counters["kmh"] = w.bus->speedKmh();
  state.counters["corners"] = next;
}

void BM_VehicleStep(benchmark::State& state) {
  World w;
  cb::ManualDriveSource driver;
  driver.input = {0.35f, 0, 0.4f, false};
  driver.attachTo(w.bus);
  for (auto _ : state) w.engine.runFrame(kStep);
  state.counters["kmh"] = w.bus->speedKmh();
}

BENCHMARK(BM_AutopilotStep)->Iterations(kSteps)->Repetitions(7)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VehicleStep)->Iterations(kSteps)->Repetitions(7)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::runWithRatio(argc, argv, "BM_AutopilotStep", "BM_VehicleStep",
                             "autopilot step / vehicle step alone");
}
