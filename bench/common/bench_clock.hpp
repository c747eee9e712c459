#pragma once
// What the benchmarks that play the game measure with and drive by: the process's CPU time, the
// wall clock, the median of a run's samples, and the fixed keyboard script of a bus driving the
// same way every run.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <vector>

#include "engine/input/input.hpp"

namespace bench {

// CPU seconds this process has used, all its threads together.
inline double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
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
