#include <gtest/gtest.h>

#include "engine/core/core.hpp"

namespace {

// The persistent-singleton pattern: the first copy survives loads, later copies remove themselves.
struct Keeper : cb::Behaviour {
  static inline Keeper* instance = nullptr;
  static inline int starts = 0;
  void awake() override {
    if (instance && instance != this) {
      engine().destroy(object());
      return;
    }
    instance = this;
    engine().dontDestroyOnLoad(object());
  }
  void start() override { ++starts; }
  void onDestroy() override {
    if (instance == this) instance = nullptr;
  }
};

struct Plain : cb::Behaviour {};

void menu(cb::Scene& s) {
  s.create("Keeper").add<Keeper>();
  s.create("MenuThing").add<Plain>();
}
void play(cb::Scene& s) { s.create("PlayThing").add<Plain>(); }

TEST(Scene, LoadsByNameAndIndexAtTheEndOfTheFrame) {
  cb::Engine engine;
  engine.registerScene("MainMenu", menu);
  engine.registerScene("GamePlay", play);
  engine.loadSceneNow("MainMenu");
  EXPECT_EQ(engine.activeScene()->buildIndex(), 0);

  EXPECT_TRUE(engine.loadScene(1));
  EXPECT_EQ(engine.activeScene()->name(), "MainMenu");  // not yet: at the end of the frame
  engine.runFrame(1.0 / 60);
  EXPECT_EQ(engine.activeScene()->name(), "GamePlay");

  cb::LogCapture log;
  EXPECT_FALSE(engine.loadScene("Nowhere"));
  EXPECT_FALSE(engine.loadScene(7));
  EXPECT_TRUE(log.contains("Nowhere"));
}

TEST(Scene, SurvivorMovesOnAndSecondCopyDestroysItself) {
  Keeper::instance = nullptr;
  Keeper::starts = 0;
  {
    cb::Engine engine;
    engine.registerScene("MainMenu", menu);
    engine.registerScene("GamePlay", play);
    engine.loadSceneNow("MainMenu");
    engine.runFrame(1.0 / 60);
    Keeper* first = Keeper::instance;
    cb::Ref<Plain> menuThing = engine.findByPath("/MenuThing")->get<Plain>();

    engine.loadScene("GamePlay");
    engine.runFrame(1.0 / 60);
    EXPECT_EQ(menuThing.get(), nullptr);  // of the unloaded scene: reads as none
    EXPECT_EQ(Keeper::instance, first);
    EXPECT_NE(engine.findByPath("/Keeper"), nullptr);

    engine.loadScene("MainMenu");  // brings a second Keeper, which must go
    engine.runFrame(1.0 / 60);
    engine.runFrame(1.0 / 60);
    EXPECT_EQ(Keeper::instance, first);
    EXPECT_EQ(engine.findObjectsOfType<Keeper>().size(), 1u);
    EXPECT_EQ(Keeper::starts, 1);
  }
  EXPECT_EQ(Keeper::instance, nullptr);  // the survivors end with the engine
}

TEST(Scene, StaleReferencesReadAsNoneAndHandlesAreNotReused) {
  cb::Engine engine;
  engine.registerScene("S", [](cb::Scene& s) { s.create("a").add<Plain>(); });
  engine.loadSceneNow("S");
  cb::SceneObject* a = engine.findByPath("/a");
  cb::Ref<cb::SceneObject> ref(a);
  cb::Ref<Plain> beh(a->get<Plain>());
  engine.destroy(*a);
  EXPECT_TRUE(ref);  // still there until the end of the frame
  engine.runFrame(0);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(beh);
  // A new object may take the same slot; the old handle must still read as none.
  for (int i = 0; i < 10; ++i) engine.createObject("n" + std::to_string(i));
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_EQ(beh.get(), nullptr);
  EXPECT_FALSE(beh);
  // Reaching through a stale reference without a test is a fault: debug builds stop at it.
  EXPECT_DEBUG_DEATH((void)beh.operator->(), "stale");
}

TEST(Scene, FindsFollowSceneOrderAndSkipInactive) {
  cb::Engine engine;
  engine.registerScene("S", [](cb::Scene& s) {
    auto& a = s.create("a");
    s.create("a1", &a).add<Plain>();
    auto& b = s.create("b");
    b.add<Plain>();
    b.tag = "Player";
    auto& hidden = s.create("hidden");
    hidden.add<Plain>();
    hidden.setActive(false);
  });
  engine.loadSceneNow("S");
  auto all = engine.findObjectsOfType<Plain>();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->object().name, "a1");
  EXPECT_EQ(all[1]->object().name, "b");
  EXPECT_EQ(engine.findObjectsOfType<Plain>(true).size(), 3u);
  EXPECT_EQ(engine.findWithTag("Player")->name, "b");
  EXPECT_EQ(engine.findByPath("/a/a1")->path(), "/a/a1");
  EXPECT_EQ(engine.findByPath("/a/missing"), nullptr);
}

}  // namespace
