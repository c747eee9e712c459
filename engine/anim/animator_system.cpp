/*
 * Keeps a list of animators and, on each run, advances those in the requested update mode. Listed
 * animators point back through system_, so the destructor clears that pointer before the list
 * goes.
 */
#include "engine/anim/animator_system.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"

namespace cb {

AnimatorSystem::AnimatorSystem(Engine& engine) : engine_(&engine) {
  engine.addSystem(this);
  // Picks up animators enabled before this system existed, skipping those that already have one.
  for (Animator* a : engine.findObjectsOfType<Animator>())
    if (!a->system_ && a->isActiveAndEnabled()) {
      a->system_ = this;
      add(a);
    }
}

AnimatorSystem::~AnimatorSystem() {
  for (Animator* a : animators_)
    if (a) a->system_ = nullptr;
  if (engine_ && Engine::current() == engine_) engine_->removeSystem(this);
}

// Slots emptied by remove during a pass are not counted.
std::size_t AnimatorSystem::animatorCount() const {
  return static_cast<std::size_t>(
      std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; }));
}

void AnimatorSystem::add(Animator* animator) { animators_.push_back(animator); }

void AnimatorSystem::remove(Animator* animator) {
  auto it = std::find(animators_.begin(), animators_.end(), animator);
  if (it == animators_.end()) return;
  if (passing_ > 0) *it = nullptr;  // the pass in progress must not lose its place
  else animators_.erase(it);
}

void AnimatorSystem::run(AnimatorUpdateMode mode, double dt) {
  ++passing_;
  // Animators enabled during the pass (by an event, say) wait for the next one.
  const std::size_t n = animators_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Animator* a = animators_[i];
    if (a && a->updateMode == mode) a->advance(dt);
  }
  // Runs may nest, so emptied slots are dropped only when the outermost one ends and no loop still
  // holds an index.
  if (--passing_ == 0) std::erase(animators_, nullptr);
}

}  // namespace cb
