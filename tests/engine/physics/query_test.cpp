/*
 * Builds small scenes and asks the physics system what a ray, box or sphere touches, then checks
 * the answers against positions worked out from the box sizes. Every test fills its scene through
 * the fixture's build and queries straight after it; only the test that moves a static collider
 * runs a frame. The ray and shape tests are table driven, with one test body per table. The last
 * test casts through the Bullet world directly, so it covers how colliders are registered there
 * rather than the engine's own filtering.
 */
#include <btBulletDynamicsCommon.h>

#include "tests/engine/physics/physics_fixture.hpp"

namespace {

using namespace physics_test;

// One raycast and its outcome. The distance runs from the origin to the near face, so a box
// centred at 10 and 1 m deep gives 9.5; it is not read when expected is null.
struct RayCase {
  const char* name;
  float maxDistance;
  cb::LayerMask mask;
  bool hitTriggers;
  const char* expected;  // object hit, or null for none
  float distance;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }

class Rays : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {};

// Along +x from the origin: a trigger gate at 3, boxes at 5 (on the ignore-raycast layer), 10 and
// 15 (on layer 3). Each is 1 m deep.
TEST_P(Rays, FirstHitAlongTheRay) {
  build([](cb::Scene& s) {
    addBox(makeObject(s, "Gate", {3, 0, 0}), glm::vec3(1), true);
    makeObject(s, "Near", {5, 0, 0}).layer = cb::kIgnoreRaycastLayer;
    addBox(*s.find("Near"), glm::vec3(1));
    addBox(makeObject(s, "Mid", {10, 0, 0}), glm::vec3(1));
    makeObject(s, "Far", {15, 0, 0}).layer = 3;
    addBox(*s.find("Far"), glm::vec3(1));
  });
  const RayCase& c = GetParam();
  // The direction has length 2, yet distances are expected in metres: Mid must come back at 9.5,
  // not 4.75, so the length of the direction must not leak into the result.
  auto hit = physics.raycast({0, 0, 0}, {2, 0, 0}, c.maxDistance, c.mask, c.hitTriggers);
  if (!c.expected) {
    EXPECT_FALSE(hit);
    return;
  }
  // A miss ends the test here, before the lines below dereference an empty result.
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->object().name, c.expected);
  EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
  EXPECT_NEAR(hit->point.x, c.distance, 1e-3f);
  EXPECT_NEAR(hit->normal.x, -1.0f, 1e-3f);
  // None of these boxes sits on a rigid body, so a hit carries a collider but no body.
  EXPECT_EQ(hit->rigidbody(), nullptr);
}

constexpr float kInf = std::numeric_limits<float>::infinity();

// TooShort ends at 9 m, half a metre before Mid's face; Near is within reach at 4.5 but its layer
// is masked out. NoLayers allows triggers and still expects nothing, so the mask holds for
// triggers too.
INSTANTIATE_TEST_SUITE_P(
    Physics, Rays,
    ::testing::Values(RayCase{"DefaultLayersSkipIgnoreRaycastAndTriggers", kInf,
                              cb::kDefaultRaycastLayers, false, "Mid", 9.5f},
                      RayCase{"AllLayers", kInf, cb::kAllLayers, false, "Near", 4.5f},
                      RayCase{"AllLayersWithTriggers", kInf, cb::kAllLayers, true, "Gate", 2.5f},
                      RayCase{"OnlyLayerThree", kInf, cb::layerBit(3), false, "Far", 14.5f},
                      RayCase{"TooShort", 9.0f, cb::kDefaultRaycastLayers, false, nullptr, 0},
                      RayCase{"NoLayers", kInf, 0, true, nullptr, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, RayHitsTheColliderOfABodyPartAndKnowsItsBody) {
  build([](cb::Scene& s) {
    auto& bus = makeObject(s, "Bus", {0, 0, 0});
    addBody(bus, true);
    addBox(bus, glm::vec3(2));
    // The roof spans y 1.75 to 2.25 while the bus's own box ends at 1, so a ray from above meets
    // the roof first. The roof has no body of its own: the hit must give the child's collider but
    // the parent's body.
    addBox(makeObject(s, "Roof", {0, 2, 0}, &bus), {2, 0.5f, 2});
  });
  auto hit = physics.raycast({0, 10, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, find("/Bus/Roof").get<cb::Collider>());
  EXPECT_EQ(hit->rigidbody(), find("/Bus").get<cb::RigidBody>());
  EXPECT_NEAR(hit->point.y, 2.25f, 1e-3f);
  EXPECT_NEAR(hit->normal.y, 1.0f, 1e-3f);
}

TEST_F(PhysicsTest, OverlapsListEveryColliderInTheOrderTheyWereAdded) {
  build([](cb::Scene& s) {
    addBox(makeObject(s, "Wall", {0, 0, 0}), glm::vec3(1));
    addBox(makeObject(s, "Gate", {0.5f, 0, 0}), glm::vec3(1), true);
    auto& bus = makeObject(s, "Bus", {0, 0, 0});
    addBody(bus, true);
    addBox(makeObject(s, "Seat", {0, 0.5f, 0}, &bus), glm::vec3(1));
    addBox(makeObject(s, "Away", {10, 0, 0}), glm::vec3(1));
  });
  auto names = [](const std::vector<cb::Collider*>& found) {
    std::vector<std::string> out;
    for (auto* c : found) out.push_back(c->object().name);
    return out;
  };
  using V = std::vector<std::string>;
  // Sizes here are half extents, so this box spans -1 to 1 on each axis and Away, which starts at
  // 9.5, is out. Triggers are listed like solids.
  EXPECT_EQ(names(physics.overlapBox({0, 0, 0}, glm::vec3(1))), (V{"Wall", "Gate", "Seat"}));

  // Switched off and on, the wall is added again, after the others.
  find("/Wall").get<cb::Collider>()->setEnabled(false);
  // No step runs between the switch and the query, so disabling must take the collider out at
  // once.
  EXPECT_EQ(names(physics.overlapBox({0, 0, 0}, glm::vec3(1))), (V{"Gate", "Seat"}));
  find("/Wall").get<cb::Collider>()->setEnabled(true);
  EXPECT_EQ(names(physics.overlapBox({0, 0, 0}, glm::vec3(1))), (V{"Gate", "Seat", "Wall"}));

  // The layer changes after the collider was added and no step follows, so the query has to go by
  // the object's current layer.
  find("/Gate").layer = 5;
  EXPECT_EQ(
      names(physics.overlapBox({0, 0, 0}, glm::vec3(1), glm::quat(1, 0, 0, 0), ~cb::layerBit(5))),
      (V{"Seat", "Wall"}));
  // Away's face is at z 0.5. From 0.8 the sphere reaches down to 0.3 and overlaps; from 1.2 it
  // reaches only 0.7 and misses.
  EXPECT_EQ(names(physics.overlapSphere({10, 0, 0.8f}, 0.5f)), (V{"Away"}));
  EXPECT_EQ(names(physics.overlapSphere({10, 0, 1.2f}, 0.5f)), V{});
  // A box turned 45° about y reaches farther along x.
  EXPECT_EQ(names(physics.overlapBox({8.9f, 0, 0}, glm::vec3(0.5f), cb::eulerToQuat({0, 0, 0}))),
            V{});
  // Away starts at x 9.5. Unturned, the box reaches 8.9 + 0.5 = 9.4 and misses; turned, its edge
  // reaches 8.9 + 0.5 × √2, about 9.61.
  EXPECT_EQ(names(physics.overlapBox({8.9f, 0, 0}, glm::vec3(0.5f), cb::eulerToQuat({0, 45, 0}))),
            (V{"Away"}));
}

TEST_F(PhysicsTest, StaticColliderFollowsItsObject) {
  build([](cb::Scene& s) { addBox(makeObject(s, "Post", {0, 0, 0}), glm::vec3(1)); });
  find("/Post").setPosition({0, 0, 5});
  EXPECT_FALSE(physics.raycast({0, 10, 5}, {0, -1, 0}));  // not before the next step
  // Carries moved transforms into the physics world without waiting for a frame; the second move
  // below relies on the frame to do it.
  physics.syncTransforms();
  EXPECT_TRUE(physics.raycast({0, 10, 5}, {0, -1, 0}));
  find("/Post").setPosition({0, 0, -5});
  frame();
  EXPECT_TRUE(physics.raycast({0, 10, -5}, {0, -1, 0}));
  EXPECT_FALSE(physics.raycast({0, 10, 5}, {0, -1, 0}));
}

struct ShapeCase {
  const char* name;
  glm::vec3 scale;
  // Adds and sizes the collider. The test calls it after setting the object's scale.
  std::function<void(cb::SceneObject&)> add;
  float top;  // where a ray from above meets the shape, and the top of its bounds
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class Shapes : public PhysicsTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(Shapes, StandAsTallAsTheirSizesScaleAndCentreSay) {
  build([](cb::Scene& s) {
    auto& o = makeObject(s, "Shape", {1, 0, 0});
    o.setLocalScale(GetParam().scale);
    GetParam().add(o);
  });
  auto hit = physics.raycast({1, 10, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.y, GetParam().top, 2e-3f);
  EXPECT_NEAR(find("/Shape").get<cb::Collider>()->bounds().max.y, GetParam().top, 2e-3f);
}

// Wraps a setter for one collider type in a function that adds that collider and then sets it up,
// so cases with different collider types fit one table. T has to be spelled out by the caller, as
// it can't be deduced from a lambda.
template <class T>
std::function<void(cb::SceneObject&)> shape(std::function<void(T&)> set) {
  return [set](cb::SceneObject& o) { set(*o.add<T>()); };
}

// The tops are half the scaled height plus the scaled centre. BoxScaledWithCentre: (1 + 0.5) × 2 =
// 3. The sphere takes its largest scale, 0.5 × 3 = 1.5. A capsule's height is end to end, so 3
// gives 1.5, and 6 after scaling gives 3. A height of 0.2 is less than the two caps, which leaves
// a sphere of radius 0.5.
INSTANTIATE_TEST_SUITE_P(
    Physics, Shapes,
    ::testing::Values(ShapeCase{"Box",
                                {1, 1, 1},
                                shape<cb::BoxCollider>([](auto& b) {
                                  b.size = {1, 2, 1};
                                }),
                                1.0f},
                      ShapeCase{"BoxScaledWithCentre",
                                {2, 2, 2},
                                shape<cb::BoxCollider>([](auto& b) {
                                  b.center = {0, 1, 0};
                                }),
                                3.0f},
                      ShapeCase{"SphereTakesTheLargestScale",
                                {1, 3, 1},
                                shape<cb::SphereCollider>([](auto& c) { c.radius = 0.5f; }),
                                1.5f},
                      ShapeCase{"CapsuleHeightIncludesTheCaps",
                                {1, 1, 1},
                                shape<cb::CapsuleCollider>([](auto& c) { c.height = 3; }),
                                1.5f},
                      ShapeCase{"CapsuleLyingAlongX",
                                {1, 1, 1},
                                shape<cb::CapsuleCollider>([](auto& c) {
                                  c.height = 3;
                                  c.direction = 0;
                                }),
                                0.5f},
                      ShapeCase{"CapsuleShorterThanItsCapsIsASphere",
                                {1, 1, 1},
                                shape<cb::CapsuleCollider>([](auto& c) { c.height = 0.2f; }),
                                0.5f},
                      ShapeCase{"CapsuleScaledAlongItsAxis",
                                {1, 2, 1},
                                shape<cb::CapsuleCollider>([](auto& c) { c.height = 3; }),
                                3.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// A raycast vehicle casts its wheel rays through Bullet itself, with Bullet's default filter.
TEST_F(PhysicsTest, BulletsOwnRayTestsSeeStaticsAndBodiesButMissTriggers) {
  build([](cb::Scene& s) {
    addBox(makeObject(s, "Road", {0, -0.5f, 0}), {10, 1, 10});
    addBox(makeObject(s, "Gate", {0, 2, 0}), glm::vec3(1), true);
    auto& crate = makeObject(s, "Crate", {3, 0.5f, 0});
    crate.add<cb::RigidBody>();
    addBox(crate, glm::vec3(1));
  });
  auto cast = [&](float x) -> const btCollisionObject* {
    btVector3 from(x, 5, 0), to(x, -5, 0);
    btCollisionWorld::ClosestRayResultCallback ray(from, to);
    physics.world()->rayTest(from, to, ray);
    // A hit on an object without contact response counts as nothing. Were the gate hit first, the
    // cast would therefore give null instead of going on to the road.
    return ray.hasHit() && ray.m_collisionObject->hasContactResponse() ? ray.m_collisionObject
                                                                       : nullptr;
  };
  const btCollisionObject* road = cast(-3);
  ASSERT_NE(road, nullptr);
  EXPECT_EQ(cast(0), road);  // through the gate onto the road
  EXPECT_EQ(cast(3), find("/Crate").get<cb::RigidBody>()->body());
}

}  // namespace
