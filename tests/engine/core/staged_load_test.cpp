#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.hpp"

namespace {

// Lives on the loading overlay: counts the frames it is updated in and what the load said then.
struct Overlay : cb::Behaviour {
  int updates = 0;
  std::vector<double> progress;
  void update() override {
    ++updates;
    if (auto load = engine().sceneLoadStatus()) progress.push_back(load->progress);
  }
};

// A behaviour of the scene being built: what of its life has happened.
struct Sleeper : cb::Behaviour {
  static inline int awakes = 0, enables = 0, updates = 0;
  void awake() override { ++awakes; }
  void onEnable() override { ++enables; }
  void update() override { ++updates; }
};

struct StagedLoad : ::testing::Test {
  cb::Engine engine;
  std::vector<std::string> ran;  // stages in the order they ran
  cb::Ref<cb::SceneObject> overlay, menuThing;
  bool stageSawEarlierStage = false;

  void SetUp() override {
    Sleeper::awakes = Sleeper::enables = Sleeper::updates = 0;
    engine.registerScene("Menu", [this](cb::Scene& s) {
      auto& layer = s.create("Layer", &s.create("Menu"));
      layer.add<Overlay>();
      overlay = &layer;
      menuThing = &s.create("MenuThing");
    });
    // Weights 1, 2, 1 and the wake 1: progress reads 0.2, 0.6, 0.8 after each stage.
    engine.registerStagedScene("Play", [this](cb::Scene& s) {
      auto stage = [this, &s](std::string name, double weight) {
        return cb::SceneStage{name, weight, [this, &s, name] {
                                ran.push_back(name);
                                s.create("From" + name).add<Sleeper>();
                                // A stage sees what the earlier ones built, as one build does.
                                if (name == "B") stageSawEarlierStage = engine.findByPath("/FromA");
                              }};
      };
      return cb::StagedScene{{stage("A", 1), stage("B", 2), stage("C", 1)}, 1};
    });
    engine.loadSceneNow("Menu");
    engine.runFrame(1.0 / 60);
  }

  void frame() { engine.runFrame(1.0 / 60); }
};

TEST_F(StagedLoad, StagesRunOneAFrameBehindTheOverlayAndTheSceneSwitchesAfterTheWake) {
  ASSERT_TRUE(engine.loadScene("Play", overlay.get()));
  frame();  // the old scene goes, the first stage runs
  EXPECT_FALSE(menuThing);
  ASSERT_TRUE(overlay) << "the overlay survives the old scene";
  EXPECT_EQ(overlay->path(), "/Layer") << "as a root of its own";
  const int overlayUpdates = overlay->get<Overlay>()->updates;

  const std::vector<std::vector<std::string>> expected = {{"A"}, {"A", "B"}, {"A", "B", "C"}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ran, expected[i]);
    EXPECT_EQ(engine.activeScene(), nullptr);
    EXPECT_EQ(engine.pendingSceneLoad(), "Play");
    ASSERT_TRUE(engine.sceneLoadStatus());
    EXPECT_EQ(engine.sceneLoadStatus()->stagesDone, i + 1);
    // The half-built scene sleeps and is out of reach.
    EXPECT_EQ(Sleeper::awakes, 0);
    EXPECT_EQ(engine.findByPath("/FromA"), nullptr);
    EXPECT_EQ(engine.findObjectOfType<Sleeper>(true), nullptr);
    if (i + 1 < expected.size()) frame();
  }
  EXPECT_TRUE(stageSawEarlierStage);
  EXPECT_EQ(engine.sceneLoadStatus()->nextStage, "Wake");
  frame();  // the wake

  ASSERT_NE(engine.activeScene(), nullptr);
  EXPECT_EQ(engine.activeScene()->name(), "Play");
  EXPECT_FALSE(engine.pendingSceneLoad());
  EXPECT_FALSE(engine.sceneLoadStatus());
  EXPECT_EQ(Sleeper::awakes, 3);
  EXPECT_EQ(Sleeper::updates, 0) << "the scene's first frame comes after the switch";
  EXPECT_EQ(engine.findObjectsOfType<Sleeper>().size(), 3u);

  // The overlay was updated in every frame of the load and then goes with the switch.
  Overlay& o = *overlay->get<Overlay>();
  EXPECT_EQ(o.updates - overlayUpdates, 3);
  EXPECT_EQ(o.progress, (std::vector<double>{0.2, 0.6, 0.8}));
  EXPECT_FALSE(overlay->activeInHierarchy());
  frame();
  EXPECT_FALSE(overlay);
  EXPECT_EQ(Sleeper::updates, 3);
}

TEST_F(StagedLoad, FramesUntilTheSceneIsActiveFollowTheOverlayAndTheBudget) {
  struct Case {
    const char* name;
    bool overlay;
    double budget;
    int frames;
  };
  const Case cases[] = {
      {"no overlay: one build at the end of the frame", false, 0, 1},
      {"overlay, no budget: a stage a frame, then the wake", true, 0, 4},
      {"overlay, ample budget: every stage at once, then the wake", true, 10, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine.loadSceneNow("Menu");
    ran.clear();
    engine.setSceneLoadBudget(c.budget);
    ASSERT_TRUE(engine.loadScene("Play", c.overlay ? overlay.get() : nullptr));
    int frames = 0;
    while (!(engine.activeScene() && engine.activeScene()->name() == "Play") && frames < 10) {
      frame();
      ++frames;
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(ran, (std::vector<std::string>{"A", "B", "C"}));
  }
}

TEST_F(StagedLoad, ASecondRequestDuringTheLoadIsRefusedAndTheLoadGoesOn) {
  ASSERT_TRUE(engine.loadScene("Play", overlay.get()));
  frame();
  cb::LogCapture log;
  EXPECT_FALSE(engine.loadScene("Menu"));
  EXPECT_FALSE(engine.loadScene(0));
  EXPECT_TRUE(log.contains("refused"));
  for (int i = 0; i < 6; ++i) frame();
  EXPECT_EQ(engine.activeScene()->name(), "Play");
  EXPECT_EQ(ran.size(), 3u);
  // Once it is over, loads are taken again.
  EXPECT_TRUE(engine.loadScene("Menu"));
  frame();
  EXPECT_EQ(engine.activeScene()->name(), "Menu");
}

// A system that sets a built scene up in two stages of its own, as the navigation meshes are.
struct SetUpSystem : cb::EngineSystem {
  cb::Engine* engine = nullptr;
  std::vector<std::string>* ran = nullptr;
  int builtCalls = 0;
  bool sawTheScene = false, sawItAsleep = false;
  std::vector<cb::SceneStage> sceneBuilt(cb::Scene& s) override {
    ++builtCalls;
    if (s.name() != "Play") return {};
    sawTheScene = engine->findObjectsOfType<Sleeper>().size() == 3 && Sleeper::awakes == 3;
    auto stage = [this](std::string name, double weight) {
      return cb::SceneStage{name, weight, [this, name] {
                              ran->push_back(name);
                              // Awake, not yet enabled nor run.
                              sawItAsleep = Sleeper::awakes == 3 && Sleeper::enables == 0 &&
                                            Sleeper::updates == 0 && engine->findByPath("/FromC");
                            }};
    };
    // Weighed now, once the scene is there: 3 and 1 against the wake's 1.
    return {stage("Mesh1", 3), stage("Mesh2", 1)};
  }
};

TEST_F(StagedLoad, SystemsSetTheBuiltSceneUpInStagesOfTheirOwnBeforeTheWake) {
  SetUpSystem system;
  system.engine = &engine;
  system.ran = &ran;
  engine.addSystem(&system);
  ASSERT_TRUE(engine.loadScene("Play", overlay.get()));
  std::vector<double> progress;
  std::vector<std::string> next;
  for (int frames = 0; engine.pendingSceneLoad() && frames < 20; ++frames) {
    frame();
    if (auto load = engine.sceneLoadStatus()) {
      progress.push_back(load->progress);
      next.push_back(load->nextStage);
      EXPECT_EQ(engine.activeScene(), nullptr);
    }
  }
  // A frame each: A, B, C, the awakes with Mesh1, Mesh2, then the end of the wake.
  EXPECT_EQ(ran, (std::vector<std::string>{"A", "B", "C", "Mesh1", "Mesh2"}));
  EXPECT_EQ(next, (std::vector<std::string>{"B", "C", "Wake", "Mesh2", "Wake"}));
  EXPECT_EQ(system.builtCalls, 1);
  EXPECT_TRUE(system.sawTheScene) << "the system sees the whole scene, awake, as the active one";
  EXPECT_TRUE(system.sawItAsleep) << "its stages run before anything is enabled or runs";
  // The scene's own stages as laid out (0.2, 0.6, 0.8); what is left, 0.2, goes to the system's
  // stages and the wake by their weights 3, 1 and 1: never back, and on through the meshes.
  ASSERT_EQ(progress.size(), 5u);
  const std::vector<double> expected = {0.2, 0.6, 0.8, 0.92, 0.96};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(progress[i], expected[i], 1e-9) << i;
  EXPECT_EQ(engine.activeScene()->name(), "Play");
  EXPECT_EQ(Sleeper::awakes, 3);
  EXPECT_EQ(Sleeper::enables, 3);

  // Loaded at once, the system's stages run in the same build, before the wake.
  ran.clear();
  system.sawItAsleep = false;
  Sleeper::awakes = Sleeper::enables = 0;
  ASSERT_TRUE(engine.loadSceneNow("Play"));
  EXPECT_EQ(ran, (std::vector<std::string>{"A", "B", "C", "Mesh1", "Mesh2"}));
  EXPECT_TRUE(system.sawItAsleep);
  engine.removeSystem(&system);
}

TEST_F(StagedLoad, LoadingAtOnceDropsAHalfBuiltScene) {
  ASSERT_TRUE(engine.loadScene("Play", overlay.get()));
  frame();
  frame();
  ASSERT_TRUE(engine.loadSceneNow("Menu"));
  EXPECT_FALSE(engine.sceneLoadStatus());
  EXPECT_EQ(engine.activeScene()->name(), "Menu");
  EXPECT_EQ(Sleeper::awakes, 0) << "what the dropped stages built never woke";
  EXPECT_EQ(engine.findObjectOfType<Sleeper>(true), nullptr);
  EXPECT_EQ(engine.findObjectsOfType<Overlay>().size(), 1u) << "only the new menu's";
  // An engine that ends in the middle of a load lets go of the half-built scene too.
  ASSERT_TRUE(engine.loadScene("Play", overlay.get()));
  frame();
}

}  // namespace
