// Start-up to the first menu frame, headless through the runtime: the settings store, the systems,
// the menu scene loaded and one frame run. Side by side: a first run (an empty data directory, so
// the music loops are synthesized) and a later one (the data directory holds the sound cache the
// first run left). Every repetition starts from a data directory of its own; the last line is
// the ratio of the medians, what a first start costs over a later one.
// Run: build/default/bench/startup/bench_startup

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/runtime.hpp"
#include "bench/common/ratio_main.hpp"
#include "engine/core/core.hpp"
#include "engine/core/log.hpp"

namespace {

namespace fs = std::filesystem;

fs::path scratch(const std::string& name) {
  auto dir =
      fs::temp_directory_path() / ("bench-startup-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(dir);
  return dir;
}

void firstMenuFrame(const fs::path& dataDir) {
  app::Options opt;
  opt.headless = true;
  app::Runtime run(opt, dataDir);
  run.engine().loadSceneNow(run.engine().sceneNames().front());
  run.frame();
}

// The sound cache a first run leaves, made once and copied into each later run's directory.
const fs::path& warmedCache() {
  static const fs::path cache = [] {
    auto dir = scratch("warm");
    firstMenuFrame(dir);
    return dir / "soundcache";
  }();
  return cache;
}

void StartUp(benchmark::State& state, bool cached) {
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto dir = scratch(std::string(cached ? "cached" : "cold") + std::to_string(n++));
    if (cached) {
      fs::create_directories(dir);
      fs::copy(warmedCache(), dir / "soundcache", fs::copy_options::recursive);
    }
    state.ResumeTiming();
    firstMenuFrame(dir);
    state.PauseTiming();
    fs::remove_all(dir);
    state.ResumeTiming();
  }
}

void ColdStartUp(benchmark::State& state) { StartUp(state, false); }
void CachedStartUp(benchmark::State& state) { StartUp(state, true); }

BENCHMARK(ColdStartUp)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);
BENCHMARK(CachedStartUp)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);

}  // namespace

int main(int argc, char** argv) {
  cb::Log::get().setEcho(false);
  warmedCache();
  return bench::runWithRatio(argc, argv, "ColdStartUp", "CachedStartUp",
                             "first start over a later start");
}
