// Per-frame engine overhead: one frame of 10,000 behaviours with a per-frame hook, against a plain
// loop calling the same virtual function on the same objects. The last line printed is the ratio
// of the two medians: what the engine's frame costs on top of the game's own work. Run with
// `build/default/bench/core/bench_core`.

#include <benchmark/benchmark.h>

#include "bench/common/ratio_main.hpp"
#include "engine/core/core.hpp"

namespace {

constexpr int kBehaviours = 10'000;
constexpr int kRepetitions = 9;

struct Ticker : cb::Behaviour {
  float value = 0;
  void update() override { value += 0.5f * static_cast<float>(time().deltaTime); }
};

// Behaviours that have no frame hooks must cost nothing per frame.
struct Quiet : cb::Behaviour {};

void BM_EngineFrame(benchmark::State& state) {
  cb::Engine engine;
  engine.registerScene("Bench", [](cb::Scene& s) {
    for (int i = 0; i < kBehaviours; ++i) {
      auto& o = s.create("t" + std::to_string(i));
      o.add<Ticker>();
      o.add<Quiet>();
    }
  });
  engine.loadSceneNow("Bench");
  engine.runFrame(0);  // starts
  for (auto _ : state) engine.runFrame(1.0 / 60);
  state.counters["behaviours"] = kBehaviours;
}
BENCHMARK(BM_EngineFrame)->Repetitions(kRepetitions)->Unit(benchmark::kMicrosecond);

void BM_PlainVirtualLoop(benchmark::State& state) {
  cb::Engine engine;
  std::vector<cb::Behaviour*> list;
  engine.registerScene("Bench", [&](cb::Scene& s) {
    for (int i = 0; i < kBehaviours; ++i) {
      auto& o = s.create("t" + std::to_string(i));
      list.push_back(o.add<Ticker>());
      o.add<Quiet>();
    }
  });
  engine.loadSceneNow("Bench");
  for (auto _ : state) {
    for (auto* b : list) b->update();
    benchmark::ClobberMemory();
  }
  state.counters["behaviours"] = kBehaviours;
}
BENCHMARK(BM_PlainVirtualLoop)->Repetitions(kRepetitions)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  cb::Log::get().setEcho(false);
  return bench::runWithRatio(argc, argv, "BM_EngineFrame", "BM_PlainVirtualLoop",
                             "engine frame / plain virtual-call loop");
}
