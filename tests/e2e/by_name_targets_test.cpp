#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include "app/runtime.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input.hpp"

namespace {

// Every call by name that a scene's content makes: the persistent listeners of events and
// buttons (a target behaviour and an operation) and the events of animation clips (an operation
// on some behaviour of the animator's object).
struct ByNameCall {
  std::string where;  // object path, behaviour and field, or animator and clip
  std::string op;
  std::string problem;  // empty when the call finds its operation
};

class ListenerCollector : public cb::NullFields {
 public:
  ListenerCollector(std::string where, std::vector<ByNameCall>& out)
      : where_(std::move(where)), out_(out) {}
  void event(std::string_view name, cb::EventBase& e) override {
    for (const cb::PersistentCall& call : e.persistent) {
      ByNameCall c{where_ + "." + std::string(name), call.op, {}};
      cb::Behaviour* target = call.target.get();
      if (!target) c.problem = "no target";
      else if (!target->type() || !target->type()->operations(*target).find(call.op))
        c.problem = "no operation on " + std::string(target->typeName());
      out_.push_back(std::move(c));
    }
  }

 private:
  std::string where_;
  std::vector<ByNameCall>& out_;
};

bool anyKnows(const cb::SceneObject& o, const std::string& op) {
  for (auto& b : o.behaviours())
    if (b->type() && b->type()->operations(*b).find(op)) return true;
  return false;
}

std::vector<ByNameCall> byNameCalls(const cb::Engine& engine) {
  std::vector<ByNameCall> calls;
  engine.forEachObject([&](cb::SceneObject& o) {
    for (auto& b : o.behaviours()) {
      ListenerCollector listeners(o.path() + " " + std::string(b->typeName()), calls);
      b->describe(listeners);
    }
    for (cb::Animator* animator : o.getAll<cb::Animator>()) {
      if (!animator->controller) continue;
      for (int l = 0; l < animator->controller->layerCount(); ++l)
        for (const cb::AnimatorState& state : animator->controller->layer(l).states) {
          if (!state.clip) continue;
          for (const cb::AnimationEvent& e : state.clip->events)
            calls.push_back({o.path() + " clip " + state.clip->name, e.operation,
                             anyKnows(o, e.operation) ? "" : "no behaviour of the object has it"});
        }
    }
  });
  return calls;
}

// Each scene of the game, as a start brings it up: everything its content calls by name is an
// operation of the class it names.
TEST(ByNameTargets, EveryListenerAndAnimationEventOfEverySceneNamesAnOperationOfItsTarget) {
  auto dir = std::filesystem::temp_directory_path() / ("by-name-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  cb::Input::get().reset();
  app::Options options;
  options.headless = true;
  app::Runtime run(options, dir);
  cb::Engine& engine = run.engine();
  const std::vector<std::string> scenes = engine.sceneNames();
  ASSERT_GE(scenes.size(), 2u);
  std::size_t total = 0;
  for (const std::string& scene : scenes) {
    SCOPED_TRACE(scene);
    ASSERT_TRUE(engine.loadSceneNow(scene));
    // Start-up wiring (a behaviour's set-up and start may add listeners) is in place.
    for (int i = 0; i < 3; ++i) run.frame();
    const std::vector<ByNameCall> calls = byNameCalls(engine);
    total += calls.size();
    for (const ByNameCall& c : calls)
      EXPECT_TRUE(c.problem.empty()) << c.where << " calls '" << c.op << "': " << c.problem;
  }
  EXPECT_GT(total, 20u) << "the scenes' buttons and panels call their handlers by name";
  std::filesystem::remove_all(dir);
}

}  // namespace
