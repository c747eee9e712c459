// One physics step of the city's traffic (150 cars on the 7 × 7 grid with its 25 signalised
// crossings: look-ahead, signals, crossing claims, kinematic bodies and their zones), beside the
// same cars merely slid along their lanes at a steady speed, so the ratio printed last is what
// driving costs over moving the bodies at all.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include "bench/common/ratio_main.hpp"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/physics/physics_system.hpp"
#include "packages/traffic/traffic.hpp"

namespace {

constexpr int kCars = 150;
constexpr int kWarmUpSteps = 250;
constexpr int kSteps = 500;

// Slides its object along a lane at a fixed speed, with none of a traffic car's looking ahead.
struct Rail : cb::Behaviour {
  cb::TrafficNetworkPtr net;
  int lane = 0;
  float at = 0, speed = 10;
  void fixedUpdate() override {
    const cb::TrafficLane& l = net->lane(lane);
    at += speed * static_cast<float>(time().deltaTime);
    if (at > l.length()) at -= l.length();
    const glm::vec3 d = l.directionAt(at);
    object().setPositionAndRotation(l.pointAt(at),
                                    cb::eulerToQuat({0, glm::degrees(std::atan2(d.x, d.z)), 0}));
  }
};

struct City {
  cb::Engine engine;
  cb::PhysicsSystem physics{engine};
  cb::TrafficGrid grid;
  cb::TrafficNetworkPtr net = cb::buildGridNetwork(grid);
  cb::TrafficManager* manager = nullptr;

  explicit City(bool driving) {
    cb::Log::get().setEcho(false);
    cb::Random::get().seed(3);
    engine.registerScene("City", [&](cb::Scene& s) {
      cb::buildGridSignals(s, grid, *net, cb::makeTrafficLightLook());
      manager = s.create("Traffic").add<cb::TrafficManager>();
      manager->setNetwork(net);
      manager->carsPerKm = 100;
      manager->maxCars = kCars;
    });
    engine.loadSceneNow("City");
    engine.runFrame(0.02);
    if (!driving)
      for (cb::TrafficCar* car : manager->cars()) {
        auto* rail = car->object().add<Rail>();
        rail->net = net;
        rail->lane = car->lane();
        rail->at = car->distance();
        car->setEnabled(false);
      }
    for (int i = 0; i < kWarmUpSteps; ++i) engine.runFrame(0.02);
  }
};

void run(benchmark::State& state, bool driving) {
  City city(driving);
  for (auto _ : state) city.engine.runFrame(0.02);
  state.counters["cars"] = city.manager->carCount();
}

void BM_TrafficStep(benchmark::State& state) { run(state, true); }
void BM_CarsOnRailsStep(benchmark::State& state) { run(state, false); }

BENCHMARK(BM_TrafficStep)->Iterations(kSteps)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CarsOnRailsStep)->Iterations(kSteps)->Repetitions(5)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::runWithRatio(argc, argv, "BM_TrafficStep", "BM_CarsOnRailsStep",
                             "traffic step / cars-on-rails step");
}
