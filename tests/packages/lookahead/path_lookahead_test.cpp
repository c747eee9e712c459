#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/physics/physics.hpp"
#include "packages/lookahead/path_lookahead.hpp"

namespace {

struct Box {
  const char* name;
  glm::vec3 at, size;
};

struct LookCase {
  const char* name;
  std::vector<Box> boxes;
  std::vector<glm::vec3> pieces;
  std::array<float, 3> offsets;
  const char* ignored;   // a box the filter turns down, or null
  const char* expected;  // the box seen, or null for none
  float along;
  glm::vec3 heading{0, 0, 1};  // of the piece the hit is on
};

void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }

class PathLookahead : public ::testing::TestWithParam<LookCase> {};

// The path runs north (+z) from the origin, whose right-hand side is +x; pieces at ground level,
// the rays lifted 0.5 m, boxes 1 m tall standing on the ground.
const std::vector<glm::vec3> kNorth{{0, 0, 0}, {0, 0, 20}};
const std::vector<glm::vec3> kNorthThenEast{{0, 0, 0}, {0, 0, 10}, {20, 0, 10}};
constexpr glm::vec3 kThin{0.5f, 1, 1};

TEST_P(PathLookahead, SeesTheNearestHitThatCountsOnTheFirstPieceWithOne) {
  const LookCase& c = GetParam();
  cb::Engine engine;
  cb::PhysicsSystem physics{engine};
  engine.registerScene("Road", [&c](cb::Scene& s) {
    for (const Box& b : c.boxes) {
      cb::SceneObject& o = s.create(b.name);
      o.setPosition(b.at + glm::vec3(0, 0.5f, 0));
      o.add<cb::BoxCollider>()->size = b.size;
    }
  });
  engine.loadSceneNow("Road");
  physics.syncTransforms();
  cb::PathRays rays;
  rays.offsets = c.offsets;
  rays.lift = {0, 0.5f, 0};
  auto counts = [&c](const cb::Collider& collider) {
    return !c.ignored || collider.object().name != c.ignored;
  };
  // Once casting every ray, once told where the colliders that count stand: the same answer.
  std::vector<cb::ColliderBounds> countingBoxes;
  for (cb::BoxCollider* b : engine.findObjectsOfType<cb::BoxCollider>())
    if (counts(*b)) countingBoxes.push_back(*physics.castBounds(*b));
  for (bool within : {false, true}) {
    SCOPED_TRACE(within ? "rays only where a hit may count" : "every ray");
    rays.countsWithin = countingBoxes;
    rays.onlyWithin = within;
    const auto found = cb::castAlongPath(
        physics, c.pieces, rays, [&](const cb::RaycastHit& hit) { return counts(*hit.collider); });
    if (!c.expected) {
      EXPECT_FALSE(found) << found->hit.collider->object().name;
      continue;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(found->hit.collider->object().name, c.expected);
    EXPECT_NEAR(found->along, c.along, 1e-3f);
    EXPECT_NEAR(glm::distance(found->direction, c.heading), 0.0f, 1e-5f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lookahead, PathLookahead,
    ::testing::Values(
        LookCase{"DownTheMiddle",
                 {{"Car", {0, 0, 6}, glm::vec3(1)}},
                 kNorth,
                 {0, -1, 1},
                 nullptr,
                 "Car",
                 5.5f},
        // Narrow boxes 1 m to either side: only a side ray meets them.
        LookCase{"RightSideRay",
                 {{"Post", {1, 0, 6}, kThin}},
                 kNorth,
                 {0, -1, 1},
                 nullptr,
                 "Post",
                 5.5f},
        LookCase{"LeftSideRay",
                 {{"Post", {-1, 0, 6}, kThin}},
                 kNorth,
                 {0, -1, 1},
                 nullptr,
                 "Post",
                 5.5f},
        LookCase{"WiderThanTheRays",
                 {{"Post", {2, 0, 6}, kThin}},
                 kNorth,
                 {0, -1, 1},
                 nullptr,
                 nullptr,
                 0},
        // The nearest of the three rays' hits, whichever ray it is.
        LookCase{"NearestOfTheRays",
                 {{"Far", {0, 0, 9}, glm::vec3(1)}, {"Near", {1, 0, 4}, kThin}},
                 kNorth,
                 {0, -1, 1},
                 nullptr,
                 "Near",
                 3.5f},
        // Hits at the very same distance: the ray cast first wins, so the order is kept.
        LookCase{"TieGoesToTheLeftCastFirst",
                 {{"Left", {-1, 0, 6}, kThin}, {"Right", {1, 0, 6}, kThin}},
                 kNorth,
                 {0, -1, 1},
                 nullptr,
                 "Left",
                 5.5f},
        LookCase{"TieGoesToTheRightCastFirst",
                 {{"Left", {-1, 0, 6}, kThin}, {"Right", {1, 0, 6}, kThin}},
                 kNorth,
                 {0, 1, -1},
                 nullptr,
                 "Right",
                 5.5f},
        // After a bend the distance counts the pieces before.
        LookCase{"SecondPiece",
                 {{"Car", {6, 0, 10}, glm::vec3(1)}},
                 kNorthThenEast,
                 {0, -1, 1},
                 nullptr,
                 "Car",
                 15.5f,
                 {1, 0, 0}},
        // A hit the filter turns down still ends its own ray (a ray meets one collider): here the
        // middle ray's, and the side rays see what is behind.
        LookCase{"FilteredOut",
                 {{"Own", {0, 0, 3}, kThin}, {"Car", {0, 0, 6}, glm::vec3(3, 1, 1)}},
                 kNorth,
                 {0, -1, 1},
                 "Own",
                 "Car",
                 5.5f},
        LookCase{"FilteredOutOnly",
                 {{"Own", {0, 0, 3}, glm::vec3(1)}},
                 kNorth,
                 {0, -1, 1},
                 "Own",
                 nullptr,
                 0},
        // Beyond the last piece nothing is seen; a piece too short to have a direction counts no
        // length.
        LookCase{"PastTheEnd",
                 {{"Car", {0, 0, 25}, glm::vec3(1)}},
                 kNorth,
                 {0, -1, 1},
                 nullptr,
                 nullptr,
                 0},
        LookCase{"TinyPieceSkipped",
                 {{"Car", {0, 0, 6}, glm::vec3(1)}},
                 {{0, 0, 0}, {0, 0, 0.0005f}, {0, 0, 20}},
                 {0, -1, 1},
                 nullptr,
                 "Car",
                 5.5f}),
    [](const auto& info) { return std::string(info.param.name); });

// A ray that passes wide of every box given is not cast: what it would meet is not seen.
TEST(PathLookaheadWithin, RaysWideOfTheGivenBoxesAreNotCast) {
  cb::Engine engine;
  cb::PhysicsSystem physics{engine};
  engine.registerScene("Road", [](cb::Scene& s) {
    cb::SceneObject& o = s.create("Car");
    o.setPosition({0, 0.5f, 6});
    o.add<cb::BoxCollider>()->size = glm::vec3(1);
  });
  engine.loadSceneNow("Road");
  physics.syncTransforms();
  cb::PathRays rays;
  rays.offsets = {0, -1, 1};
  rays.lift = {0, 0.5f, 0};
  rays.onlyWithin = true;
  const std::vector<cb::ColliderBounds> aside{{{5, 0, 0}, {6, 1, 20}}};
  rays.countsWithin = aside;
  EXPECT_FALSE(
      cb::castAlongPath(physics, kNorth, rays, [](const cb::RaycastHit&) { return true; }));
}

// The box a ray meets of a collider: its own, or all of the body it is a part of; none once it
// has left the world.
TEST(PhysicsCastBounds, CoversTheWholeBodyAndNothingOutOfTheWorld) {
  cb::Engine engine;
  cb::PhysicsSystem physics{engine};
  cb::BoxCollider* part = nullptr;
  cb::BoxCollider* wall = nullptr;
  engine.registerScene("Yard", [&](cb::Scene& s) {
    cb::SceneObject& bus = s.create("Bus");
    bus.setPosition({0, 1, 0});
    bus.add<cb::RigidBody>()->isKinematic = true;
    bus.add<cb::BoxCollider>()->size = {2, 2, 10};
    cb::SceneObject& mirror = s.create("Mirror", &bus);
    mirror.setLocalPosition({3, 0, 0});
    part = mirror.add<cb::BoxCollider>();
    part->size = glm::vec3(1);
    cb::SceneObject& w = s.create("Wall");
    w.setPosition({20, 1, 0});
    wall = w.add<cb::BoxCollider>();
    wall->size = glm::vec3(2);
  });
  engine.loadSceneNow("Yard");
  physics.syncTransforms();
  const auto body = physics.castBounds(*part);
  ASSERT_TRUE(body);
  EXPECT_TRUE(body->contains({0, 1, 4.9f}));  // the bus's own box
  EXPECT_TRUE(body->contains({3.4f, 1, 0}));  // and the mirror's
  const auto own = physics.castBounds(*wall);
  ASSERT_TRUE(own);
  EXPECT_TRUE(own->contains({20.9f, 1.9f, 0.9f}));
  EXPECT_FALSE(own->contains({0, 1, 0}));
  wall->setEnabled(false);
  EXPECT_FALSE(physics.castBounds(*wall));
}

}  // namespace
