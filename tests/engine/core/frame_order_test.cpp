/*
 * Checks the order in which the engine calls behaviour hooks, routines, delayed calls and systems
 * within a frame, and how many physics steps a frame runs. Recorder and AnimSystem append a line
 * to the shared gTrace from each hook, and the tests compare it with the expected sequence. The
 * trace is cleared after setup, so that just the stretch under test is compared. The physics tests
 * count fixedUpdate calls instead.
 */
#include <gtest/gtest.h>

#include "engine/core/core.hpp"

namespace {

std::vector<std::string> gTrace;

struct Recorder : cb::Behaviour {
  std::string tag;
  void awake() override { gTrace.push_back(tag + ".awake"); }
  void onEnable() override { gTrace.push_back(tag + ".enable"); }
  void start() override { gTrace.push_back(tag + ".start"); }
  void fixedUpdate() override { gTrace.push_back(tag + ".fixed"); }
  void update() override { gTrace.push_back(tag + ".update"); }
  void lateUpdate() override { gTrace.push_back(tag + ".late"); }
  void onDisable() override { gTrace.push_back(tag + ".disable"); }
  void onDestroy() override { gTrace.push_back(tag + ".destroy"); }
  void ping() { gTrace.push_back(tag + ".invoke"); }
  // Suspends before its first entry, so "routine" marks the point in a frame where waiting
  // routines are resumed, not the moment the routine is started.
  cb::Routine loop() {
    for (;;) {
      co_await cb::nextFrame();
      gTrace.push_back(tag + ".routine");
    }
  }
  void operations(cb::Operations& ops) override { ops.add("ping", &Recorder::ping); }
};

struct AnimSystem : cb::EngineSystem {
  void physicsStep(double) override { gTrace.push_back("world.step"); }
  void physicsEvents() override { gTrace.push_back("world.events"); }
  void animate(double) override { gTrace.push_back("animators"); }
  void animateRealTime(double) override { gTrace.push_back("ui-anim"); }
  void draw() override { gTrace.push_back("draw"); }
};

TEST(FrameOrder, HooksRunInTheDocumentedOrder) {
  AnimSystem sys;  // systems outlive the engine, which calls them while unloading
  cb::Engine engine;
  engine.addSystem(&sys);
  // Setting the tag after add() works here because awake waits until the scene function has
  // finished; otherwise the first entries would lack the "a".
  engine.registerScene("S", [](cb::Scene& s) { s.create("a").add<Recorder>()->tag = "a"; });
  gTrace.clear();
  engine.loadSceneNow("S");
  EXPECT_EQ(gTrace, (std::vector<std::string>{"a.awake", "a.enable"}));

  auto* rec = engine.findObjectOfType<Recorder>();
  rec->startRoutine(rec->loop());
  // With no delay the call is due in the very next frame, which puts it in the same trace as the
  // routine.
  rec->invoke("ping", 0.0);
  gTrace.clear();
  engine.runFrame(0.02);  // exactly one physics step
  EXPECT_EQ(gTrace, (std::vector<std::string>{"a.start", "a.fixed", "world.step", "world.events",
                                              "a.update", "a.routine", "a.invoke", "animators",
                                              "a.late", "ui-anim", "draw"}));

  gTrace.clear();
  engine.destroy(rec->object());
  engine.runFrame(0.0);
  // The frame may record other hooks first, so just the last two entries are compared: the object
  // goes at the end of the frame, after draw. From then on rec must not be used.
  ASSERT_GE(gTrace.size(), 2u);
  EXPECT_EQ(gTrace[gTrace.size() - 2], "a.disable");
  EXPECT_EQ(gTrace.back(), "a.destroy");
  EXPECT_EQ(engine.findObjectOfType<Recorder>(), nullptr);
}

TEST(FrameOrder, SceneBuildAwakesOnlyOnceEverythingExists) {
  struct Finder : cb::Behaviour {
    Recorder* seen = nullptr;
    void awake() override { seen = findSingle<Recorder>(); }
  };
  cb::Engine engine;
  engine.registerScene("S", [](cb::Scene& s) {
    // Created before the Recorder it looks for, so awake would find nothing if it ran as soon as
    // the behaviour was added.
    s.create("finder").add<Finder>();
    s.create("later").add<Recorder>()->tag = "later";
  });
  engine.loadSceneNow("S");
  EXPECT_NE(engine.findObjectOfType<Finder>()->seen, nullptr);
}

TEST(FrameOrder, ObjectsCreatedDuringUpdateStartBeforeTheirFirstUpdate) {
  struct Spawner : cb::Behaviour {
    bool done = false;
    void update() override {
      if (done) return;
      done = true;
      struct Child : Recorder {
        // Set in the constructor because add() outside a scene build calls awake at once; a tag
        // assigned after add() would come too late for the first two entries.
        Child() { tag = "child"; }
      };
      engine().createObject("child").add<Child>();
    }
  };
  cb::Engine engine;
  engine.registerScene("S", [](cb::Scene& s) { s.create("spawner").add<Spawner>(); });
  engine.loadSceneNow("S");
  gTrace.clear();
  engine.runFrame(0);
  // Created at once (awake, enable) but not updated in the frame that made it.
  EXPECT_EQ(gTrace, (std::vector<std::string>{"child.awake", "child.enable"}));
  gTrace.clear();
  engine.runFrame(0);
  // No "child.fixed" appears, since frames of zero length add no time for a physics step.
  EXPECT_EQ(gTrace, (std::vector<std::string>{"child.start", "child.update", "child.late"}));
}

TEST(FrameOrder, DeactivationPairsDisableAndReactivationEnablesWithoutSecondAwake) {
  cb::Engine engine;
  engine.registerScene("S", [](cb::Scene& s) {
    auto& parent = s.create("p");
    s.create("c", &parent).add<Recorder>()->tag = "c";
  });
  engine.loadSceneNow("S");
  auto* parent = engine.findByPath("/p");
  gTrace.clear();
  parent->setActive(false);
  engine.runFrame(1.0 / 60);
  parent->setActive(true);
  // The frame in between adds no entry: an inactive object gets no start or update. The check
  // comes before another frame, so start is not in the list either.
  EXPECT_EQ(gTrace, (std::vector<std::string>{"c.disable", "c.enable"}));
  auto* rec = engine.findObjectOfType<Recorder>();
  gTrace.clear();
  rec->setEnabled(false);
  engine.runFrame(1.0 / 60);
  EXPECT_EQ(gTrace, (std::vector<std::string>{"c.disable"}));
}

TEST(FrameOrder, PhysicsStepsFollowTimeScale) {
  struct Counter : cb::Behaviour {
    int steps = 0;
    void fixedUpdate() override { ++steps; }
  };
  struct Case {
    double scale;
    int frames;
    int expected;
  };
  // 1/60 s frames: 3 steps per 0.06 s at scale 1, eight times as many at 8, none at 0, and the
  // 0.001 slow-down nearly stops physics.
  for (Case c : {Case{1, 60, 50}, Case{8, 60, 400}, Case{0, 60, 0}, Case{0.001, 600, 0}}) {
    cb::Engine engine;
    engine.registerScene("S", [](cb::Scene& s) { s.create("c").add<Counter>(); });
    engine.loadSceneNow("S");
    engine.setTimeScale(c.scale);
    for (int i = 0; i < c.frames; ++i) engine.runFrame(1.0 / 60);
    EXPECT_EQ(engine.findObjectOfType<Counter>()->steps, c.expected) << "scale " << c.scale;
  }
}

TEST(FrameOrder, CatchUpIsCappedPerFrame) {
  struct Counter : cb::Behaviour {
    int steps = 0;
    void fixedUpdate() override { ++steps; }
  };
  cb::Engine engine;
  engine.registerScene("S", [](cb::Scene& s) { s.create("c").add<Counter>(); });
  engine.loadSceneNow("S");
  engine.runFrame(5.0);  // a long hitch catches up at most 0.333 s of game time
  // 0.333 / 0.02 is 16.65, so 16 whole steps fit. The clock is held to the same cap, as the next
  // check shows, so the rest of the hitch is dropped rather than caught up later.
  EXPECT_EQ(engine.findObjectOfType<Counter>()->steps, 16);
  EXPECT_NEAR(engine.time().time, 0.333, 1e-9);
}

}  // namespace
