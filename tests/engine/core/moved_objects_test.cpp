// Pose versions and the engine's list of moved objects: what systems rely on to skip the objects
// that stood still.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/core.hpp"

namespace {

struct Chain {
  cb::Engine engine;
  cb::SceneObject* root = nullptr;
  cb::SceneObject* mid = nullptr;
  cb::SceneObject* leaf = nullptr;
  Chain() {
    engine.registerScene("S", [](cb::Scene&) {});
    engine.loadSceneNow("S");
    root = &engine.createObject("root");
    mid = &engine.createObject("mid", root);
    leaf = &engine.createObject("leaf", mid);
  }
  cb::SceneObject* named(char c) const { return c == 'r' ? root : c == 'm' ? mid : leaf; }
  std::vector<std::string> taken() {
    std::vector<cb::SceneObject*> moved;
    engine.takeMovedObjects(moved);
    std::vector<std::string> names;
    for (auto* o : moved) names.push_back(o->name);
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST(PoseVersion, EveryObjectBelowAMoveChangesWhateverWasLookedAtBetween) {
  // Each step moves some objects ("move") and then looks at some ("look"); each look must see a
  // change exactly when the object or one above it moved since that object's last look. Looks at
  // one object and not its parent, and moves repeated with no look between, are the cases where
  // a walk cut short too early would leave an object behind.
  struct Step {
    const char* move;
    const char* look;
  };
  const std::vector<Step> steps = {
      {"", "rml"}, {"r", "l"},  {"r", "m"},   {"rr", "l"}, {"m", "rml"},
      {"l", "l"},  {"rm", ""},  {"r", "rml"}, {"l", "m"},  {"", "l"},
      {"m", "r"},  {"r", "l"},  {"r", "l"}, {"", "m"},
  };
  Chain chain;
  std::uint64_t seen[3] = {chain.root->poseVersion(), chain.mid->poseVersion(),
                           chain.leaf->poseVersion()};
  bool moved[3] = {false, false, false};
  float x = 0;
  for (std::size_t k = 0; k < steps.size(); ++k) {
    for (const char* m = steps[k].move; *m; ++m) {
      cb::SceneObject* o = chain.named(*m);
      o->setLocalPosition({++x, 0, 0});
      for (int i = *m == 'r' ? 0 : *m == 'm' ? 1 : 2; i < 3; ++i) moved[i] = true;
    }
    for (const char* l = steps[k].look; *l; ++l) {
      const int i = *l == 'r' ? 0 : *l == 'm' ? 1 : 2;
      const std::uint64_t now = chain.named(*l)->poseVersion();
      EXPECT_EQ(now != seen[i], moved[i]) << "step " << k << ", look at " << *l;
      seen[i] = now;
      moved[i] = false;
    }
  }
}

TEST(MovedObjects, WatchedObjectsAreListedOnceAfterTheirFirstMoveUntilTaken) {
  Chain chain;
  chain.leaf->watchPose();
  chain.root->watchPose();
  auto& other = chain.engine.createObject("other");  // not watched: never listed
  EXPECT_TRUE(chain.taken().empty());

  // Moved three times, and below a moved parent: each once.
  chain.root->setLocalPosition({1, 0, 0});
  chain.root->setLocalPosition({2, 0, 0});
  chain.mid->setLocalPosition({0, 1, 0});
  other.setLocalPosition({3, 0, 0});
  EXPECT_EQ(chain.taken(), (std::vector<std::string>{"leaf", "root"}));
  EXPECT_TRUE(chain.taken().empty());

  // Listed again after the list was taken, even when nothing looked at them meanwhile.
  chain.mid->setLocalPosition({0, 2, 0});
  EXPECT_EQ(chain.taken(), (std::vector<std::string>{"leaf"}));
  chain.mid->setLocalPosition({0, 3, 0});
  EXPECT_EQ(chain.taken(), (std::vector<std::string>{"leaf"}));

  // Watched only after moves nobody looked at: its next move still lists it.
  other.setLocalPosition({4, 0, 0});
  other.watchPose();
  EXPECT_TRUE(chain.taken().empty());
  other.setLocalPosition({5, 0, 0});
  EXPECT_EQ(chain.taken(), (std::vector<std::string>{"other"}));

  // One destroyed after it moved is left out.
  chain.leaf->setLocalPosition({0, 0, 1});
  chain.root->setLocalPosition({9, 0, 0});
  chain.engine.destroy(*chain.mid);
  chain.engine.runFrame(1.0 / 60);
  EXPECT_EQ(chain.taken(), (std::vector<std::string>{"root"}));
}

}  // namespace
