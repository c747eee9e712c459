// The rider trip of level 0 in the gameplay scene, headless through the runtime: played to the
// task-complete panel by the autopilot, and, side by side, the same scene with the autopilot on
// the bus but idle (the bus standing in its start place while the city and its traffic run).
// Both turn the route task down as a player would, so both go through the first camera flight.
//
// Each repetition is one whole run. Its time is the median CPU cost of a frame (given to the
// benchmark as manual time, so the ratio line compares the two medians); the counters give the
// median and the 99th percentile in milliseconds, the frames run, and the simulated seconds per
// wall second and per CPU second of the frames. The last line is the ratio of the medians: what
// playing the trip costs a frame over the scene alone; before it, the peak resident memory of the
// whole run.
//
// The two cases take turns in a random order, so each repetition seeds the game's random source
// afresh: the k-th trip (and the k-th idle run) of every run is the same one, whatever came
// before it, and runs of two builds compare trip by trip. The lines after the table give each
// trip's seed, frames and simulated seconds per wall second, in trip order.
// Run: build/default/bench/trip/bench_trip

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "app/runtime.hpp"
#include "bench/common/bench_clock.hpp"
#include "bench/common/ratio_main.hpp"
#include "engine/core/core.hpp"
#include "engine/core/random.hpp"
#include "engine/input/input.hpp"
#include "game/level/level_positions.hpp"
#include "game/level/task_controller.hpp"
#include "game/level/trip_autoplay.hpp"
#include "game/state/game_manager.hpp"
#include "game/state/settings_keys.hpp"
#include "packages/autopilot/autopilot.hpp"

namespace {

constexpr int kLevel = 0;
constexpr int kRepetitions = 3;
// The idle run stands about as long as the trip takes to play.
constexpr long kIdleFrames = 60L * 165;
// Well past the trip's own time limit: a trip that does not end still stops here.
constexpr long kTripFrameLimit = 60L * 1300;

double wallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// One runtime for the whole run (made in main): the navmesh cache it keeps makes every load
// after the first as quick as a player's.
app::Runtime* gRuntime = nullptr;

// Seeds of the repetitions, one a repetition in turn.
constexpr std::uint64_t kSeeds[kRepetitions] = {1, 2, 3};

// One line a repetition, by case and repetition, printed after the table.
std::map<std::pair<std::string, int>, std::string> gTripLines;

// The gameplay scene of the level, fresh, as a start from the menu brings it, with the game's
// random source seeded as at the start of a run.
bool startLevel(app::Runtime& run, std::uint64_t seed) {
  cb::Input::get().reset();
  cb::Random::get().seed(seed);
  run.store().setInt(game::keys::SelectedLevel, kLevel);
  game::GameManager::Instance()->selectedLevel = kLevel;
  cb::Engine& engine = run.engine();
  engine.loadSceneNow("MainMenu");  // the services a real start brings
  for (int i = 0; i < 3; ++i) run.frame();
  return engine.loadSceneNow("GamePlay");
}

// Milliseconds of CPU of each frame, and the wall time of them all.
struct Frames {
  std::vector<double> costs;
  double wall = 0;
  double gameSeconds = 0;

  template <class Step>
  void run(app::Runtime& rt, Step&& step) {
    const double start = wallSeconds();
    const double gameStart = rt.engine().time().time;
    while (step()) {
      const double c = bench::cpuSeconds();
      rt.frame();
      costs.push_back((bench::cpuSeconds() - c) * 1000.0);
    }
    wall = wallSeconds() - start;
    gameSeconds = rt.engine().time().time - gameStart;
  }

  void report(benchmark::State& state) {
    if (costs.empty()) return;
    std::sort(costs.begin(), costs.end());
    auto pct = [&](double p) {
      return costs[static_cast<std::size_t>(p * static_cast<double>(costs.size() - 1))];
    };
    state.SetIterationTime(pct(0.5) / 1000.0);
    state.counters["p50_ms"] = pct(0.5);
    state.counters["p99_ms"] = pct(0.99);
    state.counters["frames"] = static_cast<double>(costs.size());
    state.counters["sim_s_per_wall_s"] = wall > 0 ? gameSeconds / wall : 0;
    // The same on the frames' own CPU time: what a machine busy with other work still shows.
    double cpu = 0;
    for (double c : costs) cpu += c / 1000.0;
    state.counters["sim_s_per_cpu_s"] = cpu > 0 ? gameSeconds / cpu : 0;
  }

  void note(const char* name, int repetition, std::uint64_t seed) const {
    double cpu = 0;
    for (double c : costs) cpu += c / 1000.0;
    char line[240];
    std::snprintf(line, sizeof line,
                  "%s %d (seed %llu): %zu frames, %.1f s of game time in %.2f s: %.1fx real "
                  "time (%.1fx on the frames' CPU time)",
                  name, repetition + 1, static_cast<unsigned long long>(seed), costs.size(),
                  gameSeconds, wall, wall > 0 ? gameSeconds / wall : 0.0,
                  cpu > 0 ? gameSeconds / cpu : 0.0);
    gTripLines[{name, repetition}] = line;
  }
};

// The repetition this one of the case is, counted from 0 over the run.
int nextRepetition(const char* name) {
  static std::map<std::string, int> counts;
  return counts[name]++ % kRepetitions;
}

void BM_TripPlayed(benchmark::State& state) {
  app::Runtime& run = *gRuntime;
  for (auto _ : state) {
    const int repetition = nextRepetition("trip");
    if (!startLevel(run, kSeeds[repetition])) {
      state.SkipWithError("the gameplay scene did not load");
      return;
    }
    cb::Ref<game::TripAutoplay> play = game::TripAutoplay::attach(run.engine());
    if (!play) {
      state.SkipWithError("the scene has no rider trip");
      return;
    }
    Frames frames;
    long n = 0;
    frames.run(run, [&] { return play && !play->done() && n++ < kTripFrameLimit; });
    if (!play || !play->succeeded()) {
      state.SkipWithError("the trip did not end at the complete panel");
      return;
    }
    frames.report(state);
    frames.note("trip", repetition, kSeeds[repetition]);
  }
}

void BM_TripIdle(benchmark::State& state) {
  app::Runtime& run = *gRuntime;
  for (auto _ : state) {
    const int repetition = nextRepetition("idle");
    if (!startLevel(run, kSeeds[repetition])) {
      state.SkipWithError("the gameplay scene did not load");
      return;
    }
    cb::Engine& engine = run.engine();
    auto* levels = engine.findObjectOfType<game::LevelPositions>();
    cb::SceneObject* bus = levels ? levels->CurrentPlayer.get() : nullptr;
    if (!bus) {
      state.SkipWithError("the scene has no bus in play");
      return;
    }
    // On the bus, routed along the lanes as in the trip, and given nowhere to go.
    auto* pilot = bus->get<cb::Autopilot>() ? bus->get<cb::Autopilot>() : bus->add<cb::Autopilot>();
    game::useTrafficLanes(*pilot, engine);
    Frames frames;
    long n = 0;
    frames.run(run, [&] {
      auto* task = engine.findObjectOfType<game::TaskController>();
      if (task && task->objectivePnl && task->objectivePnl->activeInHierarchy())
        task->objectiveDeclineBtnAction();
      return n++ < kIdleFrames;
    });
    frames.report(state);
    frames.note("idle", repetition, kSeeds[repetition]);
  }
}

BENCHMARK(BM_TripPlayed)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TripIdle)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  cb::Log::get().setEcho(false);
  const auto dir =
      std::filesystem::temp_directory_path() / ("citybus-bench-trip-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  int rc = 0;
  {
    app::Options options;
    options.headless = true;
    app::Runtime run(options, dir);
    gRuntime = &run;
    rc = bench::runWithRatio(argc, argv, "BM_TripPlayed", "BM_TripIdle",
                             "frame CPU, trip played / autopilot idle");
    gRuntime = nullptr;
  }
  for (const auto& [key, line] : gTripLines) std::printf("%s\n", line.c_str());
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) == 0)
    std::printf("peak memory (ru_maxrss): %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
  std::filesystem::remove_all(dir);
  return rc;
}
