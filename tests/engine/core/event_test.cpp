/*
 * Checks the order and lifetime of event listeners: persistent ones, bound to a behaviour and an
 * operation name, and runtime ones, added as lambdas. Target's operations and the lambdas append
 * to the shared gCalls, so its contents give the call order. Because the list outlives each test,
 * it is cleared before every raise that is checked.
 */
#include <gtest/gtest.h>

#include "engine/core/core.hpp"

namespace {

std::vector<std::string> gCalls;

struct Target : cb::Behaviour {
  void plain() { gCalls.push_back("persistent"); }
  void withInt(int v) { gCalls.push_back("int " + std::to_string(v)); }
  void withFloat(float v) {
    // Written as whole hundredths to keep float formatting out of the comparison: 0.25 gives
    // "float 25".
    gCalls.push_back("float " + std::to_string(static_cast<int>(v * 100)));
  }
  void operations(cb::Operations& ops) override {
    ops.add("plain", &Target::plain);
    ops.add("withInt", &Target::withInt);
    ops.add("withFloat", &Target::withFloat);
  }
};

TEST(Event, PersistentFirstThenRuntimeInOrderAndRemoveAllKeepsPersistent) {
  cb::Engine engine;
  engine.registerScene("S", [](cb::Scene& s) { s.create("t").add<Target>(); });
  engine.loadSceneNow("S");
  auto* t = engine.findObjectOfType<Target>();

  cb::Event<> click;
  // The two kinds are added alternately, so the expected list shows that persistent listeners run
  // first whatever the order of adding.
  click.addListener([] { gCalls.push_back("runtime 1"); });
  click.addPersistent(t, "plain");
  click.addListener([] { gCalls.push_back("runtime 2"); });
  click.addPersistent(t, "withInt", 3);
  gCalls.clear();
  click.invoke();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"persistent", "int 3", "runtime 1", "runtime 2"}));

  click.removeAllListeners();
  gCalls.clear();
  click.invoke();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"persistent", "int 3"}));

  // A target that is gone is skipped, not called.
  engine.destroy(t->object());
  // Destruction takes effect at the end of a frame; a zero-length frame completes it without
  // passing time.
  engine.runFrame(0);
  gCalls.clear();
  click.invoke();
  EXPECT_TRUE(gCalls.empty());
}

TEST(Event, DynamicArgumentAndListenersChangingDuringRaise) {
  cb::Engine engine;
  engine.registerScene("S", [](cb::Scene& s) { s.create("t").add<Target>(); });
  engine.loadSceneNow("S");
  cb::Event<float> changed;
  changed.addPersistentDynamic(engine.findObjectOfType<Target>(), "withFloat");
  // Declared before the listener because the lambda captures it by reference and reads it during
  // the raise, after addListener has returned the id.
  int id = 0;
  id = changed.addListener([&](float) {
    changed.removeListener(id);
    changed.addListener([](float) { gCalls.push_back("added during raise"); });
  });
  gCalls.clear();
  changed.invoke(0.25f);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"float 25"}));
  gCalls.clear();
  // The first listener removed itself in the previous raise, so just its replacement runs beside
  // the persistent one.
  changed.invoke(0.5f);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"float 50", "added during raise"}));
}

TEST(Event, CopiesKeepPersistentListenersOnly) {
  cb::Event<> a;
  a.addListener([] {});
  cb::Event<> b = a;
  EXPECT_EQ(b.runtimeCount(), 0u);
}

}  // namespace
