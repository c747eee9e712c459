// What the street crowds cost: the gameplay scene headless, its frames measured over 30 s of game
// time with the bus driving a fixed script, once with no walkers, once with the four spawners of
// one plaza full (100 walkers each: the most the bus meets at once in play, where spawners beyond
// 80 m are off), and once with every spawner full and all of them on. Prints milliseconds per
// frame at the median and the 99th percentile of each, by three clocks:
//   main CPU    the main thread's own CPU time: what the frame costs the game's loop;
//   main+waits  the main thread's wall time less the time it sat queued behind other programs:
//               its CPU plus any time it blocked (on a worker, a lock, the disk), the frame's
//               real cost on a machine of its own;
//   process     the CPU of every thread of the process together: background work (music
//               synthesis, audio, workers) lands in whichever frame it ran beside;
//   least of 3  each frame's main CPU, the least of three runs of the same frames: the game's
//               own cost with the shared machine's slow moments taken out;
// and the last against the scene without walkers.
// Run: build/default/bench/pedestrians/bench_pedestrians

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

struct Spread {
  double median = 0, p99 = 0;
};

Spread spread(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v[static_cast<std::size_t>(0.99 * static_cast<double>(v.size() - 1))]};
}

// One run's frames by each clock, in frame order.
struct Frames {
  std::vector<double> main, busy, process;
  int walkers = 0;
};

Frames play(app::Runtime& run, Crowd crowd) {
  cb::Engine& engine = run.engine();
  cb::Random::get().seed(3);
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
  Frames f;
  for (auto* v : {&f.main, &f.busy, &f.process}) v->reserve(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    bench::driveScript(i * frameTime);
    const double thread = bench::threadCpuSeconds(), all = bench::cpuSeconds();
    const double wall = bench::wallSeconds(), queued = bench::threadQueuedSeconds();
    run.frame();
    f.main.push_back((bench::threadCpuSeconds() - thread) * 1000.0);
    f.process.push_back((bench::cpuSeconds() - all) * 1000.0);
    const double waited = (bench::wallSeconds() - wall) - (bench::threadQueuedSeconds() - queued);
    f.busy.push_back(std::max(waited * 1000.0, f.main.back()));
  }
  for (auto* w : engine.findObjectsOfType<game::CivlilianWalk>())
    f.walkers += w->object().activeInHierarchy();
  return f;
}

struct Result {
  Spread main, busy, process, least;
  int walkers = 0;
};

// The same seed and script replay the same frames: a frame slow in one run only was slowed by
// the machine (others' work on the shared cores and caches), one slow in every run by the game.
// The least of each frame's runs keeps the game's own spikes and drops the machine's.
constexpr int kRuns = 3;

Result measure(app::Runtime& run, Crowd crowd) {
  Frames first = play(run, crowd);
  std::vector<double> least = first.main;
  for (int r = 1; r < kRuns; ++r) {
    const Frames again = play(run, crowd);
    for (std::size_t i = 0; i < least.size() && i < again.main.size(); ++i)
      least[i] = std::min(least[i], again.main[i]);
  }
  Result r;
  r.main = spread(first.main);
  r.busy = spread(first.busy);
  r.process = spread(first.process);
  r.least = spread(least);
  r.walkers = first.walkers;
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
  const Result none = measure(run, Crowd::None);
  const Result plaza = measure(run, Crowd::OnePlaza);
  const Result all = measure(run, Crowd::AllOn);
  std::printf("frame time over 30 s of driving, headless (ms, median / p99)\n");
  std::printf("%-28s %7s %13s %13s %13s %13s %13s\n", "", "walkers", "main CPU", "main+waits",
              "process CPU", "least of 3", "least x");
  auto row = [&](const char* name, const Result& r) {
    std::printf("%-28s %7d %6.2f %6.2f %6.2f %6.2f %6.2f %6.2f %6.2f %6.2f %6.2f %6.2f\n", name,
                r.walkers, r.main.median, r.main.p99, r.busy.median, r.busy.p99, r.process.median,
                r.process.p99, r.least.median, r.least.p99, r.least.median / none.least.median,
                r.least.p99 / none.least.p99);
  };
  row("no walkers", none);
  row("one plaza's four spawners", plaza);
  row("every spawner full, all on", all);
  std::filesystem::remove_all(dir);
  return 0;
}
