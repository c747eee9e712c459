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
#include "engine/core/core.hpp"
#include "engine/input/input.hpp"

namespace {

double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double wallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Drive ahead, steer a little either way, brake now and then: the same every run.
void script(double t) {
  cb::Input& in = cb::Input::get();
  double phase = std::fmod(t, 20.0);
  in.setKey("Up", phase < 14.0);
  in.setKey("Down", phase >= 16.0 && phase < 18.0);
  in.setKey("Left", phase >= 5.0 && phase < 6.0);
  in.setKey("Right", phase >= 9.0 && phase < 10.0);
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
    script(i * frameTime);
    double c = cpuSeconds();
    run.frame();
    costs.push_back((cpuSeconds() - c) * 1000.0);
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
