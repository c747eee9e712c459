// The whole gameplay scene headless: its load time (cold, then with the navmesh cache warm) and
// the cost of its frames while the bus drives a fixed input script for 60 s of game time with all
// the traffic running. Prints milliseconds of CPU per frame at the median and the 99th
// percentile, simulated seconds per wall second, and the cold/cached load ratio.
// Run: build/default/bench/gameplay/bench_gameplay

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <vector>

#include "app/runtime.hpp"
#include "bench/common/bench_clock.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input.hpp"

namespace {

double wallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main() {
  cb::Log::get().setEcho(false);
  auto dir = std::filesystem::temp_directory_path() / "citybus-bench-gameplay";
  std::filesystem::remove_all(dir);
  app::Options options;
  options.headless = true;
  app::Runtime run(options, dir);
  cb::Engine& engine = run.engine();

  double t0 = wallSeconds();
  engine.loadSceneNow("GamePlay");
  double cold = wallSeconds() - t0;
  engine.loadSceneNow("MainMenu");
  t0 = wallSeconds();
  engine.loadSceneNow("GamePlay");
  double cached = wallSeconds() - t0;

  const double frameTime = run.frameTime();
  const int frames = static_cast<int>(60.0 / frameTime);
  std::vector<double> costs;
  costs.reserve(static_cast<std::size_t>(frames));
  double wallStart = wallSeconds();
  for (int i = 0; i < frames; ++i) {
    bench::driveScript(i * frameTime);
    double c = bench::cpuSeconds();
    run.frame();
    costs.push_back((bench::cpuSeconds() - c) * 1000.0);
  }
  double wall = wallSeconds() - wallStart;
  std::sort(costs.begin(), costs.end());
  auto pct = [&](double p) { return costs[static_cast<std::size_t>(p * (costs.size() - 1))]; };

  std::printf("GamePlay load: cold %.1f ms, navmesh cached %.1f ms (cold/cached %.2fx)\n",
              cold * 1000, cached * 1000, cold / cached);
  std::printf(
      "frame CPU over 60 s of driving: median %.2f ms, p99 %.2f ms, max %.2f ms (%d frames)\n",
      pct(0.5), pct(0.99), costs.back(), frames);
  std::printf("simulated seconds per wall second: %.1f\n", 60.0 / wall);
  std::filesystem::remove_all(dir);
  return 0;
}
