#pragma once
// A small world for animator tests: one engine with its animator system, a scene object carrying
// a Probe (animatable fields, operations that record their calls) and an Animator, and a child.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/anim.hpp"
#include "engine/core/core.hpp"

namespace animtest {

enum class Mood { Calm, Busy, Loud };

struct Probe : cb::Behaviour {
  float alpha = 1;
  glm::vec2 offset{0, 0};
  bool lit = false;
  int level = 0;
  Mood mood = Mood::Calm;
  std::vector<std::string> calls;
  int describeCalls = 0;

  void describe(cb::Fields& f) override {
    ++describeCalls;
    f.field("alpha", alpha);
    f.field("offset", offset);
    f.field("lit", lit);
    f.field("level", level);
    f.field("mood", mood);  // an enum goes through a temporary int
  }
  void onStart() { calls.push_back("start"); }
  void onEnd() { calls.push_back("end"); }
  void mark(const std::string& s) { calls.push_back("mark:" + s); }
  void operations(cb::Operations& ops) override {
    ops.add("onStart", &Probe::onStart);
    ops.add("onEnd", &Probe::onEnd);
    ops.add("mark", &Probe::mark);
  }
  int count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
  }
};

// A one-second clip with nothing but its length (and loop flag).
inline cb::ClipPtr plainClip(const std::string& name, bool loop = false, float length = 1) {
  return cb::ClipBuilder(name, length).loop(loop);
}

struct AnimWorld {
  cb::Engine engine;
  cb::AnimatorSystem system{engine};
  cb::SceneObject* object = nullptr;
  cb::SceneObject* child = nullptr;
  cb::Animator* animator = nullptr;
  Probe* probe = nullptr;

  explicit AnimWorld(cb::ControllerPtr controller,
                     cb::AnimatorUpdateMode mode = cb::AnimatorUpdateMode::Scaled) {
    engine.registerScene("S", [&](cb::Scene& s) {
      object = &s.create("panel");
      child = &s.create("Child", object);
      probe = object->add<Probe>();
      animator = object->add<cb::Animator>(controller, mode);
    });
    engine.loadSceneNow("S");
  }

  void frames(int n, double dt = 0.25) {
    for (int i = 0; i < n; ++i) engine.runFrame(dt);
  }
  std::string state(int layer = 0) const {
    return std::string(animator->currentStateInfo(layer).name);
  }
  float normalized(int layer = 0) const { return animator->currentStateInfo(layer).normalizedTime; }
};

}  // namespace animtest
