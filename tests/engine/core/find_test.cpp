// Finds by class, by class name and by tag: the first hit (or all of them) in scene order,
// whatever order the behaviours or tags were made in, and the same answer a walk of the whole
// scene gives.

#include <gtest/gtest.h>

#include "engine/core/core.hpp"

namespace {

struct Shape : cb::Behaviour {};
struct Round : Shape {};
struct Square : Shape {};
struct Marker : cb::Behaviour {};
// A second base beside Behaviour, as UI handlers have.
struct Clickable {
  virtual ~Clickable() = default;
  int clicks = 0;
};
struct Button : cb::Behaviour, Clickable {};

// The first T a walk of the active scene then the survivors meets: what the finds must answer.
template <class T>
T* walkFirst(const cb::Engine& engine, bool includeInactive) {
  T* found = nullptr;
  engine.forEachObject([&](cb::SceneObject& o) {
    if (found || o.destroyPending() || (!includeInactive && !o.activeInHierarchy())) return;
    found = o.get<T>();
  });
  return found;
}

// Every T a walk meets, in its order.
template <class T>
std::vector<T*> walkAll(const cb::Engine& engine, bool includeInactive) {
  std::vector<T*> found;
  engine.forEachObject([&](cb::SceneObject& o) {
    if (o.destroyPending() || (!includeInactive && !o.activeInHierarchy())) return;
    for (T* t : o.getAll<T>()) found.push_back(t);
  });
  return found;
}

// Forty objects in scene "S", loaded: every third a root, the others under earlier objects
// picked all over.
std::vector<cb::SceneObject*> mixedTree(cb::Engine& engine) {
  engine.registerScene("S", [](cb::Scene&) {});
  engine.loadSceneNow("S");
  std::vector<cb::SceneObject*> objects;
  for (int i = 0; i < 40; ++i) {
    cb::SceneObject* parent = i % 3 == 0 || objects.empty()
                                  ? nullptr
                                  : objects[static_cast<std::size_t>(i * 7) % objects.size()];
    objects.push_back(&engine.createObject("o" + std::to_string(i), parent));
  }
  return objects;
}

TEST(Find, TheFirstOfAClassIsTheOneAWalkOfTheSceneMeets) {
  cb::Engine engine;
  // Made in an order unlike the scene order: later roots first, children before parents'
  // behaviours, then moved about.
  std::vector<cb::SceneObject*> objects = mixedTree(engine);
  for (int i = 39; i >= 0; --i) {
    cb::SceneObject& o = *objects[static_cast<std::size_t>(i)];
    if (i % 5 == 1) o.add<Round>();
    if (i % 7 == 2) o.add<Square>();
    if (i % 4 == 3) o.add<Marker>();
    if (i % 9 == 4) o.add<Button>();
    if (i % 11 == 0) o.add<Round>();
  }
  objects[6]->setSiblingIndex(0);
  objects[13]->setParent(objects[30]);
  objects[21]->setParent(nullptr);

  auto agree = [&](const char* when) {
    for (bool inactive : {false, true}) {
      SCOPED_TRACE(std::string(when) + (inactive ? ", inactive too" : ""));
      EXPECT_EQ(engine.findObjectOfType<Shape>(inactive), walkFirst<Shape>(engine, inactive));
      EXPECT_EQ(engine.findObjectOfType<Round>(inactive), walkFirst<Round>(engine, inactive));
      EXPECT_EQ(engine.findObjectOfType<Square>(inactive), walkFirst<Square>(engine, inactive));
      EXPECT_EQ(engine.findObjectOfType<Marker>(inactive), walkFirst<Marker>(engine, inactive));
      EXPECT_EQ(engine.findObjectOfType<Clickable>(inactive),
                walkFirst<Clickable>(engine, inactive));
      EXPECT_EQ(engine.findByTypeName("Round", inactive), walkFirst<Round>(engine, inactive));
      EXPECT_EQ(engine.findObjectsOfType<Shape>(inactive), walkAll<Shape>(engine, inactive));
      EXPECT_EQ(engine.findObjectsOfType<Marker>(inactive), walkAll<Marker>(engine, inactive));
      EXPECT_EQ(engine.findObjectsOfType<Clickable>(inactive),
                walkAll<Clickable>(engine, inactive));
    }
  };
  agree("as made");
  // Enough markers that the find walks to the first rather than ordering them all.
  for (cb::SceneObject* o : objects) o->add<Marker>();
  agree("many markers");
  ASSERT_NE(engine.findObjectOfType<Shape>(), nullptr);
  engine.findObjectOfType<Shape>()->object().setActive(false);
  agree("the first one switched off");
  ASSERT_NE(engine.findObjectOfType<Square>(), nullptr);
  engine.destroy(engine.findObjectOfType<Square>()->object());
  agree("a square's object being destroyed");
  engine.runFrame(0);
  engine.dontDestroyOnLoad(*objects[0]->root());
  agree("a root among the survivors");
  engine.loadSceneNow("S");
  agree("only the survivors left");
}

TEST(Find, ByClassNameCountsInSceneOrderAndKnowsWhatIsNotThere) {
  cb::Engine engine;
  engine.registerScene("S", [](cb::Scene& s) {
    auto& late = s.create("late");
    auto& early = s.create("early");
    late.add<Marker>();
    early.add<Marker>();
    early.add<Marker>();
    auto& off = s.create("off");
    off.add<Marker>();
    off.setActive(false);
  });
  engine.loadSceneNow("S");
  cb::SceneObject* late = engine.findByPath("/late");
  cb::SceneObject* early = engine.findByPath("/early");
  EXPECT_EQ(engine.findByTypeName("Marker"), late->get<Marker>());
  EXPECT_EQ(engine.findByTypeName("Marker", false, 1), early->behaviours()[0].get());
  EXPECT_EQ(engine.findByTypeName("Marker", false, 2), early->behaviours()[1].get());
  EXPECT_EQ(engine.findByTypeName("Marker", false, 3), nullptr);
  EXPECT_EQ(engine.findByTypeName("Marker", true, 3), engine.findByPath("/off")->get<Marker>());
  EXPECT_EQ(engine.findByTypeName("Nothing"), nullptr);
  EXPECT_EQ(engine.findByTypeName("Shape"), nullptr) << "a base class's name is not the class's";
  EXPECT_EQ(early->getByTypeName("Marker"), early->behaviours()[0].get());
  EXPECT_EQ(early->getByTypeName("Round"), nullptr);

  // A copy's behaviours are found too; a destroyed behaviour is gone at once after the frame.
  cb::SceneObject& copy = engine.instantiate(*late);
  EXPECT_EQ(engine.findByTypeName("Marker", false, 3), copy.get<Marker>());
  engine.destroy(*late->get<Marker>());
  engine.runFrame(0);
  EXPECT_EQ(engine.findByTypeName("Marker"), early->behaviours()[0].get());
}

TEST(Find, AskingWhetherABehaviourIsAClassSeesBasesAndInterfaces) {
  cb::Engine engine;
  cb::SceneObject& o = engine.createObject("o");
  auto* button = o.add<Button>();
  auto* round = o.add<Round>();
  EXPECT_EQ(o.get<Clickable>(), static_cast<Clickable*>(button));
  EXPECT_EQ(o.get<Shape>(), round);
  EXPECT_EQ(o.get<Square>(), nullptr);
  EXPECT_EQ(o.getAll<cb::Behaviour>().size(), 2u);
  // Asked twice: the kept answer is the same.
  EXPECT_EQ(o.get<Shape>(), round);
  EXPECT_EQ(o.get<Square>(), nullptr);
}

// Every findable object tagged `tag` a walk meets, in its order.
std::vector<cb::SceneObject*> walkTagged(const cb::Engine& engine, std::string_view tag) {
  std::vector<cb::SceneObject*> found;
  engine.forEachObject([&](cb::SceneObject& o) {
    if (!o.destroyPending() && o.activeInHierarchy() && o.tag == tag) found.push_back(&o);
  });
  return found;
}

TEST(Find, ByTagTheSameObjectsAWalkMeetsThroughTagChanges) {
  cb::Engine engine;
  std::vector<cb::SceneObject*> objects = mixedTree(engine);
  // Tagged from the last made to the first, then moved about.
  for (int i = 39; i >= 0; --i) {
    if (i % 5 == 1) objects[static_cast<std::size_t>(i)]->tag = "Player";
    if (i % 7 == 2) objects[static_cast<std::size_t>(i)]->tag = std::string("Vehicle");
  }
  objects[6]->setSiblingIndex(0);
  objects[13]->setParent(objects[30]);

  auto agree = [&](const char* when) {
    SCOPED_TRACE(when);
    for (std::string_view tag : {"Player", "Vehicle", "Untagged", "Nothing"}) {
      SCOPED_TRACE(tag);
      const auto walked = walkTagged(engine, tag);
      EXPECT_EQ(engine.findAllWithTag(tag), walked);
      EXPECT_EQ(engine.findWithTag(tag), walked.empty() ? nullptr : walked.front());
    }
  };
  agree("as made");
  objects[11]->tag = "Untagged";  // back to the default: no longer listed
  objects[16]->tag = objects[2]->tag;
  agree("retagged");
  engine.findWithTag("Player")->setActive(false);
  engine.destroy(*engine.findWithTag("Vehicle"));
  agree("the first ones switched off and being destroyed");
  cb::SceneObject& copy = engine.instantiate(*objects[21]);
  copy.tag = "Vehicle";
  agree("a copy");
  // More tagged than the find orders: it walks.
  for (cb::SceneObject* o : objects) o->tag = "Player";
  agree("all tagged");
  engine.runFrame(0);
  engine.dontDestroyOnLoad(*objects[0]->root());
  agree("a root among the survivors");
  engine.loadSceneNow("S");
  agree("only the survivors left");
}

}  // namespace
