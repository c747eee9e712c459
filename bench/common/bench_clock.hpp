#pragma once
// What the benchmarks that play the game measure with and drive by: the process's and the
// calling thread's CPU time, the wall clock, the thread's time queued behind other programs, the
// median of a run's samples, and the fixed keyboard script of a bus driving the same way every
// run.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "engine/input/input.hpp"

namespace bench {

inline double clockSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// CPU seconds this process has used, all its threads together: background work (nav-mesh
// builds, music synthesis, audio, workers) lands in whatever is being measured beside it.
inline double cpuSeconds() { return clockSeconds(CLOCK_PROCESS_CPUTIME_ID); }

// CPU seconds the calling thread has used: a frame's own cost on the main thread, without what
// other threads did meanwhile (and without any time it spent waiting for them).
inline double threadCpuSeconds() { return clockSeconds(CLOCK_THREAD_CPUTIME_ID); }

// Seconds the calling thread has sat ready to run while other programs had the cores (what a
// loaded machine adds to its wall time), from the kernel's scheduler statistics; 0 where the
// kernel keeps none.
inline double threadQueuedSeconds() {
  std::FILE* f = std::fopen("/proc/thread-self/schedstat", "r");
  if (!f) return 0;
  unsigned long long ran = 0, queued = 0;
  const int read = std::fscanf(f, "%llu %llu", &ran, &queued);
  std::fclose(f);
  return read == 2 ? static_cast<double>(queued) * 1e-9 : 0;
}

// Seconds on the steady clock.
inline double wallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The middle sample (the upper one of an even count); 0 for none.
inline double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Drive ahead, steer a little either way, brake now and then (a 20 s cycle from game time t).
inline void driveScript(double t) {
  cb::Input& in = cb::Input::get();
  double phase = std::fmod(t, 20.0);
  in.setKey("Up", phase < 14.0);
  in.setKey("Down", phase >= 16.0 && phase < 18.0);
  in.setKey("Left", phase >= 5.0 && phase < 6.0);
  in.setKey("Right", phase >= 9.0 && phase < 10.0);
}

}  // namespace bench
