// What the street crowds cost: the gameplay scene headless, its frames measured over 30 s of game
// time with the bus driving a fixed script, once with no walkers, once with the four spawners of
// one plaza full (100 walkers each: the most the bus meets at once in play, where spawners beyond
// 80 m are off), and once with every spawner full and all of them on. Prints milliseconds of CPU
// per frame at the median and the 99th percentile of each, and each against the scene without
// walkers. Run: build/default/bench/pedestrians/bench_pedestrians

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <vector>

#include "app/runtime.hpp"
#include "bench/common/bench_clock.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "game/level/level_positions.hpp"
#include "game/street/civlilian_walk.hpp"
#include "game/street/spawn_pedestrian.hpp"

namespace {

enum class Crowd { None, OnePlaza, AllOn };

struct Result {
  double median = 0, p99 = 0;
  int walkers = 0;
};

Result measure(app::Runtime& run, Crowd crowd) {
  cb::Engine& engine = run.engine();
  cb::Input::get().reset();
  engine.loadSceneNow("GamePlay");
  // Before the first frame, when the spawners scatter their crowds.
  // The plan lists a plaza's four corners first.
  int k = 0;
  for (auto* s : engine.findObjectsOfType<game::SpawnPedestrian>()) {
    s->numPoints = 100;
    if (!(crowd == Crowd::AllOn || (crowd == Crowd::OnePlaza && k++ < 4)))
      s->object().setActive(false);
  }
  // All crowds stay on wherever the bus goes.
  for (auto* l : engine.findObjectsOfType<game::LevelPositions>()) l->spawnPedestriansList.clear();
  const double frameTime = run.frameTime();
  const int frames = static_cast<int>(30.0 / frameTime);
  std::vector<double> costs;
  costs.reserve(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    bench::driveScript(i * frameTime);
    double c = bench::cpuSeconds();
    run.frame();
    costs.push_back((bench::cpuSeconds() - c) * 1000.0);
  }
  Result r;
  for (auto* w : engine.findObjectsOfType<game::CivlilianWalk>())
    r.walkers += w->object().activeInHierarchy();
  std::sort(costs.begin(), costs.end());
  r.median = costs[costs.size() / 2];
  r.p99 = costs[static_cast<std::size_t>(0.99 * static_cast<double>(costs.size() - 1))];
  return r;
}

}  // namespace

int main() {
  cb::Log::get().setEcho(false);
  auto dir = std::filesystem::temp_directory_path() / "citybus-bench-pedestrians";
  std::filesystem::remove_all(dir);
  app::Options options;
  options.headless = true;
  app::Runtime run(options, dir);
  cb::Random::get().seed(3);
  const Result none = measure(run, Crowd::None);
  cb::Random::get().seed(3);
  const Result plaza = measure(run, Crowd::OnePlaza);
  cb::Random::get().seed(3);
  const Result all = measure(run, Crowd::AllOn);
  std::printf("frame CPU over 30 s of driving, headless (ms)\n");
  std::printf("%-38s %8s %8s %8s %10s %10s\n", "", "walkers", "median", "p99", "median x", "p99 x");
  auto row = [&](const char* name, const Result& r) {
    std::printf("%-38s %8d %8.2f %8.2f %10.2f %10.2f\n", name, r.walkers, r.median, r.p99,
                r.median / none.median, r.p99 / none.p99);
  };
  row("no walkers", none);
  row("one plaza's four spawners full", plaza);
  row("every spawner full, all on", all);
  std::filesystem::remove_all(dir);
  return 0;
}
