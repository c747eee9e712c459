// Peak resident memory of the game as it runs (no frame waits for the GL), side by side from one
// run: the C heap as the C library sets it up, against the heap held to two arenas (is the peak
// the per-thread arenas of the GL rasterizer's and the workers' threads?). Every run is a child
// process of its own (so no peak carries over), the cases taking turns: the rider trip of a level
// played by the autopilot, drawn offscreen at 1280 x 720 on this machine's GL for `--frames`
// frames (a minute by default), and the same trip played headless to its end. Beside each peak,
// what the setting costs in speed: the wall time of a drawn frame and the CPU time of a headless
// one (medians).
//
//   bench_memory [--level N] [--frames N] [--repetitions N]

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common/bench_clock.hpp"
#include "bench/common/child_run.hpp"
#include "bench/common/trip_start.hpp"
#include "engine/device/system_facts.hpp"

namespace {

namespace fs = std::filesystem;

struct Args {
  long level = 0;
  long frames = 3600;
  long repetitions = 3;
};

struct Sample {
  double peakMb = 0;
  double frameMs = 0;
};

// The level's trip from a start through the menu, as a player reaches it; `frames` at most.
Sample playTrip(const Args& args, bool drawn, const fs::path& dir) {
  app::Options options;
  options.headless = true;
  options.offscreen = drawn;
  app::Runtime run(options, dir);
  Sample out;
  if (drawn && !run.renderer()) return out;
  cb::Ref<game::TripAutoplay> play = bench::startTrip(run, static_cast<int>(args.level));
  std::vector<double> ms;
  const long limit = drawn ? args.frames : 60L * 1300;
  for (long n = 0; n < limit && play && !play->done(); ++n) {
    const double wall = bench::wallSeconds(), cpu = bench::cpuSeconds();
    run.frame();
    ms.push_back(((drawn ? bench::wallSeconds() - wall : bench::cpuSeconds() - cpu)) * 1000.0);
  }
  out.peakMb = cb::readPeakResidentMb().value_or(0);
  out.frameMs = bench::median(ms);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  Args args;
  bench::readFlags(argc, argv,
                   {{"--level", &args.level},
                    {"--frames", &args.frames},
                    {"--repetitions", &args.repetitions}});
  cb::Log::get().setEcho(false);
  const fs::path base =
      fs::temp_directory_path() / ("citybus-bench-memory-" + std::to_string(::getpid()));

  // [drawn][two arenas]
  std::vector<double> peak[2][2], ms[2][2];
  for (int r = 0; r < args.repetitions; ++r)
    for (int drawn = 0; drawn < 2; ++drawn)
      for (int k = 0; k < 2; ++k) {
        // Taking turns, the first case of each pair alternating.
        const int arenas = (r % 2) ? 1 - k : k;  // 1: two arenas
        const fs::path dir = base / std::to_string(r * 4 + drawn * 2 + k);
        Sample s = bench::inChild([&] {
          if (arenas) mallopt(M_ARENA_MAX, 2);
          return playTrip(args, drawn, dir);
        });
        fs::remove_all(dir);
        if (s.peakMb <= 0) {
          std::fprintf(stderr, "a %s run did not play\n", drawn ? "drawn" : "headless");
          return 1;
        }
        peak[drawn][arenas].push_back(s.peakMb);
        ms[drawn][arenas].push_back(s.frameMs);
      }
  fs::remove_all(base);

  std::printf("level %ld, %ld runs each (medians); drawn: %ld frames at 1280x720 offscreen\n",
              args.level, args.repetitions, args.frames);
  std::printf("%-9s %14s %14s %8s %18s %18s %8s\n", "game", "peak default", "two arenas", "ratio",
              "frame ms default", "two arenas", "ratio");
  for (int drawn = 1; drawn >= 0; --drawn) {
    const double p0 = bench::median(peak[drawn][0]), p1 = bench::median(peak[drawn][1]);
    const double m0 = bench::median(ms[drawn][0]), m1 = bench::median(ms[drawn][1]);
    std::printf("%-9s %11.0f MB %11.0f MB %7.2fx %18.2f %18.2f %7.2fx\n",
                drawn ? "drawn" : "headless", p0, p1, p0 > 0 ? p1 / p0 : 0, m0, m1,
                m0 > 0 ? m1 / m0 : 0);
  }
  return 0;
}
