// Finding the scene's one behaviour of a class, as game code does every frame: the engine's
// find against a walk of the whole scene asking each behaviour with dynamic_cast (what a find cost
// before it looked only at the live behaviours of fitting classes), and the same for all of a
// class there are a few of. A city-sized scene: 3,400 objects, three behaviours each, the sought
// one last in scene order. Read the times side by side. Run with
// `build/default/bench/core/bench_find`.

#include <benchmark/benchmark.h>

#include "engine/core/core.hpp"

namespace {

struct Part : cb::Behaviour {};
struct Prop : cb::Behaviour {};
struct Base : cb::Behaviour {};
struct Controller : Base {};
struct Missing : cb::Behaviour {};
struct Lamp : cb::Behaviour {};

void city(cb::Scene& s) {
  for (int block = 0; block < 34; ++block) {
    auto& root = s.create("block" + std::to_string(block));
    for (int i = 0; i < 99; ++i) {
      auto& o = s.create("o" + std::to_string(i), &root);
      o.add<Part>();
      o.add<Prop>();
      o.add<Part>();
      if (i == 50 && block % 2 == 0) o.add<Lamp>();  // a few, spread over the city
    }
  }
  s.create("controller").add<Controller>();
}

template <class T>
T* walkWithDynamicCast(const cb::Engine& engine) {
  T* found = nullptr;
  engine.forEachObject([&](cb::SceneObject& o) {
    if (found || o.destroyPending() || !o.activeInHierarchy()) return;
    for (auto& b : o.behaviours())
      if (auto* t = dynamic_cast<T*>(b.get())) {
        found = t;
        return;
      }
  });
  return found;
}

template <class T>
T* engineFind(const cb::Engine& engine) {
  return engine.findObjectOfType<T>();
}

template <class T, T* (*Lookup)(const cb::Engine&)>
void BM_Lookup(benchmark::State& state) {
  cb::Log::get().setEcho(false);
  cb::Engine engine;
  engine.registerScene("City", city);
  engine.loadSceneNow("City");
  for (auto _ : state) benchmark::DoNotOptimize(Lookup(engine));
}

// All of a class: the engine's find against a walk collecting them with dynamic_cast.
template <class T>
void BM_FindAll(benchmark::State& state) {
  cb::Log::get().setEcho(false);
  cb::Engine engine;
  engine.registerScene("City", city);
  engine.loadSceneNow("City");
  for (auto _ : state) benchmark::DoNotOptimize(engine.findObjectsOfType<T>());
}

template <class T>
void BM_WalkAll(benchmark::State& state) {
  cb::Log::get().setEcho(false);
  cb::Engine engine;
  engine.registerScene("City", city);
  engine.loadSceneNow("City");
  for (auto _ : state) {
    std::vector<T*> all;
    engine.forEachObject([&](cb::SceneObject& o) {
      if (o.destroyPending() || !o.activeInHierarchy()) return;
      for (auto& b : o.behaviours())
        if (auto* t = dynamic_cast<T*>(b.get())) all.push_back(t);
    });
    benchmark::DoNotOptimize(all);
  }
}

BENCHMARK(BM_FindAll<Lamp>)->Name("find/all_of_a_few")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WalkAll<Lamp>)->Name("walk/all_of_a_few")->Unit(benchmark::kMicrosecond);

#define FIND_AND_WALK(T, label)                                                               \
  BENCHMARK(BM_Lookup<T, engineFind<T>>)->Name("find/" label)->Unit(benchmark::kMicrosecond); \
  BENCHMARK(BM_Lookup<T, walkWithDynamicCast<T>>)                                             \
      ->Name("walk/" label)                                                                   \
      ->Unit(benchmark::kMicrosecond)

FIND_AND_WALK(Controller, "the_last_one");
FIND_AND_WALK(Base, "by_its_base_class");
FIND_AND_WALK(Missing, "none_there");
FIND_AND_WALK(Part, "the_first_of_many");

}  // namespace

BENCHMARK_MAIN();
