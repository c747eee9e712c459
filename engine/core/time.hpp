#pragma once
// Frame and physics time. Scaled time (frame time × time scale) drives per-frame time, routine
// waits, delayed calls and animators; real time drives UI animations that run during a pause.

#include <cstdint>

namespace cb {

struct Time {
  double timeScale = 1.0;
  double fixedDeltaTime = 0.02;     // physics step, in scaled time
  double maximumDeltaTime = 0.333;  // most scaled time one frame may catch up

  double deltaTime = 0;  // scaled; equals fixedDeltaTime inside a physics step
  double unscaledDeltaTime = 0;
  double time = 0;            // scaled time since start
  double unscaledTime = 0;    // real time since start
  double fixedTime = 0;       // scaled time of the last physics step
  double frameDeltaTime = 0;  // this frame's scaled time, kept while deltaTime is the step
  std::int64_t frameCount = 0;
  std::int64_t physicsStepCount = 0;
  bool inPhysicsStep = false;
};

// Slack for comparing accumulated times: 180 frames of 1/60 s must count as 3 s.
inline constexpr double kTimeEpsilon = 1e-7;

}  // namespace cb
