/*
 * Checks what Engine::instantiate makes of an object: its children, its components, their field
 * values, and references that must point into the copy when they pointed into the template. The
 * scenes build a template and switch it off, a test copies it, and the copy is switched on to see
 * when awake() and start() run. The order matters: the fields have to be filled in before the copy
 * wakes.
 */
#include <gtest/gtest.h>

#include "engine/core/core.hpp"

namespace {

struct Door : cb::Behaviour {
  float angle = 0;
};

struct Rider : cb::Behaviour {
  int seat = 0;
  std::string name;
  cb::Ref<cb::SceneObject> hand;   // inside the template: remapped
  cb::Ref<Door> door;              // inside the template: remapped
  cb::Ref<cb::SceneObject> world;  // outside: kept
  std::vector<cb::Ref<cb::SceneObject>> spots;
  cb::Event<> onBoard;
  // Stays at -1 until awake() runs, then holds the seat as it was at that moment. A copy woken
  // before its fields were filled would show 0 here, not 7.
  int awakeSeat = -1;
  void awake() override { awakeSeat = seat; }
  void describe(cb::Fields& f) override {
    f.field("seat", seat);
    f.field("name", name);
    f.field("hand", hand);
    f.field("door", door);
    f.field("world", world);
    f.field("spots", spots);
    f.field("onBoard", onBoard);
  }
};

TEST(Copy, SubtreeComponentsAndFieldsWithReferencesRemapped) {
  cb::Engine engine;
  engine.registerScene("S", [](cb::Scene& s) {
    auto& world = s.create("World");
    auto& tpl = s.create("RiderTemplate");
    // Switched off before its parts are added. The copy takes over this state, so it sleeps until
    // the test activates it.
    tpl.setActive(false);
    auto& hand = s.create("Hand", &tpl);
    hand.setLocalPosition({0, 1, 0});
    auto* door = s.create("Door", &tpl).add<Door>();
    door->angle = 30;
    auto* r = tpl.add<Rider>();
    r->seat = 7;
    r->name = "Ann";
    r->hand = &hand;
    r->door = door;
    r->world = &world;
    // One entry inside the template and one outside, so references within a list have to be told
    // apart one by one.
    r->spots = {&hand, &world};
    // The event is never fired here; only the listener's target is checked, which must become the
    // copy's own Door.
    r->onBoard.addPersistent(door, "noop");
  });
  engine.loadSceneNow("S");
  auto* tpl = engine.findByPath("/RiderTemplate");

  // glm::quat takes w first, so this is no rotation. Hand's local (0, 1, 0) then ends up at (5, 1,
  // 0) in the world.
  cb::SceneObject& copy = engine.instantiate(*tpl, glm::vec3(5, 0, 0), glm::quat(1, 0, 0, 0));
  EXPECT_FALSE(copy.activeSelf());
  copy.setActive(true);
  auto* r = copy.get<Rider>();
  ASSERT_NE(r, nullptr);
  EXPECT_NE(r, tpl->get<Rider>());
  EXPECT_EQ(r->seat, 7);
  EXPECT_EQ(r->awakeSeat, 7);  // fields are in place before set-up runs
  EXPECT_EQ(r->name, "Ann");
  EXPECT_EQ(r->hand.get(), copy.find("Hand"));
  EXPECT_EQ(r->door.get(), copy.find("Door")->get<Door>());
  EXPECT_FLOAT_EQ(r->door->angle, 30);
  EXPECT_EQ(r->world.get(), engine.findByPath("/World"));
  ASSERT_EQ(r->spots.size(), 2u);
  EXPECT_EQ(r->spots[0].get(), copy.find("Hand"));
  EXPECT_EQ(r->spots[1].get(), engine.findByPath("/World"));
  ASSERT_EQ(r->onBoard.persistent.size(), 1u);
  EXPECT_EQ(r->onBoard.persistent[0].target.get(), copy.find("Door")->get<Door>());
  EXPECT_FLOAT_EQ(copy.find("Hand")->position().x, 5);
  EXPECT_FLOAT_EQ(copy.find("Hand")->position().y, 1);
  // The template itself is untouched.
  EXPECT_EQ(tpl->get<Rider>()->hand.get(), tpl->find("Hand"));
}

TEST(Copy, CopyGetsLifecycleLikeAnyNewObject) {
  struct Life : cb::Behaviour {
    int awakes = 0, starts = 0;
    void awake() override { ++awakes; }
    void start() override { ++starts; }
  };
  cb::Engine engine;
  engine.registerScene("S", [](cb::Scene& s) {
    auto& tpl = s.create("tpl");
    // The component is added while the object is still active; the copy's own counters must start
    // from 0 all the same.
    tpl.add<Life>();
    tpl.setActive(false);
  });
  engine.loadSceneNow("S");
  engine.runFrame(1.0 / 60);
  auto& copy = engine.instantiate(*engine.findByPath("/tpl"));
  EXPECT_EQ(copy.get<Life>()->awakes, 0);
  // Activation runs awake() at once, inside this call, but start() waits for the next frame.
  copy.setActive(true);
  EXPECT_EQ(copy.get<Life>()->awakes, 1);
  EXPECT_EQ(copy.get<Life>()->starts, 0);
  engine.runFrame(1.0 / 60);
  EXPECT_EQ(copy.get<Life>()->starts, 1);
}

}  // namespace
