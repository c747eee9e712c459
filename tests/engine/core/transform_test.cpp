/*
 * Pins down the transform maths of scene objects: the Euler order and its round trip, world and
 * local values along a parent chain, and placing position and rotation in one call. The rotation
 * cases need no engine; the others load an empty scene, create objects in it and compare the
 * results with values worked out by hand or from the object's own pose.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/core.hpp"

namespace {

bool near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  // Compared per component, so a single axis that is off by eps or more fails the check.
  return glm::all(glm::epsilonEqual(a, b, eps));
}

TEST(Transform, EulerAnglesApplyZThenXThenY) {
  // Rotating +z forward by y = 90 points it along +x; x = 90 tips it down to -y.
  EXPECT_TRUE(near(cb::eulerToQuat({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0}));
  EXPECT_TRUE(near(cb::eulerToQuat({90, 0, 0}) * glm::vec3(0, 0, 1), {0, -1, 0}));
  // z first, then x, then y: (1,0,0) → z90 → (0,1,0) → x90 → (0,0,1) → y90 → (1,0,0).
  EXPECT_TRUE(near(cb::eulerToQuat({90, 90, 90}) * glm::vec3(1, 0, 0), {1, 0, 0}));
  // Angles have to come back between 0 and 360: 350 returns as 350, not as -10. The tolerance is a
  // hundredth of a degree, looser than the default used for positions.
  for (glm::vec3 e : {glm::vec3(10, 20, 30), glm::vec3(350, 190, 5), glm::vec3(0, 270, 0)})
    EXPECT_TRUE(near(cb::quatToEuler(cb::eulerToQuat(e)), e, 1e-2f))
        << e.x << " " << e.y << " " << e.z;
}

TEST(Transform, WorldValuesFollowTheParentChain) {
  cb::Engine engine;
  engine.registerScene("S", [](cb::Scene&) {});
  engine.loadSceneNow("S");
  auto& parent = engine.createObject("bus");
  auto& seat = engine.createObject("seat", &parent);
  parent.setPosition({10, 0, 0});
  parent.setEulerAngles({0, 90, 0});
  seat.setLocalPosition({0, 1, 2});
  // The parent's y = 90 turns local +z into world +x, so (0, 1, 2) becomes the offset (2, 1, 0)
  // from (10, 0, 0).
  EXPECT_TRUE(near(seat.position(), {12, 1, 0}));
  EXPECT_TRUE(near(seat.forward(), {1, 0, 0}));

  // Re-parenting keeps the world pose; setPosition works in world space.
  seat.setParent(nullptr);
  EXPECT_TRUE(near(seat.position(), {12, 1, 0}));
  seat.setParent(&parent);
  EXPECT_TRUE(near(seat.localPosition(), {0, 1, 2}));
  seat.setPosition({10, 0, 5});
  // The world offset from the parent is (0, 0, 5). Under y = 90 the parent's local -x points along
  // world +z, hence (-5, 0, 0).
  EXPECT_TRUE(near(seat.localPosition(), {-5, 0, 0}));
  EXPECT_TRUE(near(parent.inverseTransformPoint(seat.position()), seat.localPosition()));
  EXPECT_EQ(parent.child(0), &seat);
  EXPECT_EQ(parent.child(1), nullptr);
}

TEST(Transform, PositionAndRotationTogetherPlaceTheObjectAndMoveWhatHangsBelow) {
  cb::Engine engine;
  engine.registerScene("S", [](cb::Scene&) {});
  engine.loadSceneNow("S");
  auto& holder = engine.createObject("holder");
  auto& car = engine.createObject("car", &holder);
  auto& wheel = engine.createObject("wheel", &car);
  wheel.setLocalPosition({1, 0, 0});
  struct Case {
    glm::vec3 holderPosition, holderEuler;
    float holderScale;
  };
  for (const Case& c : {Case{{0, 0, 0}, {0, 0, 0}, 1}, Case{{5, 2, -3}, {0, 90, 0}, 1},
                        Case{{-4, 0, 7}, {20, 45, 10}, 2}}) {
    holder.setPosition(c.holderPosition);
    holder.setEulerAngles(c.holderEuler);
    holder.setLocalScale(glm::vec3(c.holderScale));
    const glm::vec3 p(3, 1, 8);
    const glm::quat q = cb::eulerToQuat({0, 30, 0});
    // Read after the holder has moved, so a version that differs further down comes from the call
    // on the car alone.
    const auto carSeen = car.poseVersion(), wheelSeen = wheel.poseVersion();
    car.setPositionAndRotation(p, q);
    EXPECT_TRUE(near(car.position(), p)) << c.holderScale;
    EXPECT_TRUE(near(car.forward(), q * glm::vec3(0, 0, 1))) << c.holderScale;
    // The wheel keeps its local (1, 0, 0); in the last case the holder's scale of 2 puts it 2
    // units from the car.
    EXPECT_TRUE(near(wheel.position(), car.transformPoint({1, 0, 0}))) << c.holderScale;
    // Both the object and what hangs below it count as moved.
    EXPECT_NE(car.poseVersion(), carSeen);
    EXPECT_NE(wheel.poseVersion(), wheelSeen);
  }
}

}  // namespace
