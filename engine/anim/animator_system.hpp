#pragma once
// Advances every enabled animator once a frame: those on scaled time in the animators phase
// (after delayed calls), those on real time in the UI-animation phase, so that they run during a
// pause. Animators register themselves when enabled; nothing walks the scene.

#include <cstddef>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/core/engine_system.hpp"

namespace cb {

class Engine;

class AnimatorSystem : public EngineSystem {
 public:
  // A system the owner adds to an engine with addSystem.
  AnimatorSystem() = default;
  // Adds itself to `engine` (and leaves it when destroyed), taking in animators already enabled.
  explicit AnimatorSystem(Engine& engine);
  ~AnimatorSystem() override;
  AnimatorSystem(const AnimatorSystem&) = delete;
  AnimatorSystem& operator=(const AnimatorSystem&) = delete;

  void animate(double scaledDt) override { run(AnimatorUpdateMode::Scaled, scaledDt); }
  void animateRealTime(double realDt) override { run(AnimatorUpdateMode::RealTime, realDt); }

  // Enabled animators, in the order they were enabled.
  std::size_t animatorCount() const;

 private:
  friend class Animator;
  void add(Animator* animator);
  void remove(Animator* animator);
  void run(AnimatorUpdateMode mode, double dt);

  Engine* engine_ = nullptr;
  std::vector<Animator*> animators_;  // nullptr where one left during a pass
  int passing_ = 0;
};

}  // namespace cb
