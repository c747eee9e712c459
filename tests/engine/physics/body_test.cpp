/*
 * Checks how a rigid body component and its Bullet body keep each other up to date. Each test
 * builds a small scene, changes the component through its fields or methods, runs frames of one
 * 0.02 s step and compares the result with hand-worked physics. A dynamic body drives the object's
 * transform, while a kinematic one is driven by it, and several tests switch between the two.
 * Values are read from the scene, from Bullet itself or through a raycast, so that a mismatch
 * between them shows.
 */
#include <btBulletDynamicsCommon.h>

#include "tests/engine/physics/physics_fixture.hpp"

namespace {

using namespace physics_test;

class Bodies : public PhysicsTest {
 protected:
  // Points at a component the scene owns. It is set by buildBall and stays null in tests that
  // build their own scene.
  cb::RigidBody* ball = nullptr;

  // A 0.5 m ball in empty space at `at`.
  void buildBall(glm::vec3 at, float mass = 1) {
    // Captures by copy, so the builder doesn't depend on the arguments of this call.
    build([=](cb::Scene& s) {
      auto& o = makeObject(s, "Ball", at);
      o.add<cb::RigidBody>()->mass = mass;
      o.add<cb::SphereCollider>()->radius = 0.25f;
    });
    ball = find("/Ball").get<cb::RigidBody>();
  }
  // Bullet's own idea of where the body is, to hold against the object's transform.
  glm::vec3 bulletPosition() const {
    const btVector3& p = ball->body()->getWorldTransform().getOrigin();
    return {p.x(), p.y(), p.z()};
  }
};

TEST_F(Bodies, DynamicBodyFallsAndDrivesItsTransform) {
  buildBall({0, 10, 0});
  frames(10);
  // Bullet integrates velocity first, then position: after n steps the drop is g·dt²·n(n+1)/2.
  const float drop = 9.81f * 0.02f * 0.02f * 10 * 11 / 2;
  // The drop is 9.81 * 0.0004 * 55 = 0.216 m, so the ball is at about 9.784. The speed after ten
  // steps is 9.81 * 0.2 = 1.962 m/s.
  EXPECT_NEAR(find("/Ball").position().y, 10 - drop, 1e-4f);
  EXPECT_NEAR(ball->velocity().y, -9.81f * 0.2f, 1e-4f);
  EXPECT_EQ(find("/Ball").position(), bulletPosition());
}

TEST_F(Bodies, MadeKinematicItHoldsThenFollowsItsTransformThenFallsAgain) {
  buildBall({0, 10, 0});
  frames(10);
  ball->setKinematic(true);
  const glm::vec3 held = find("/Ball").position();
  frames(10);
  // Compared exactly: a kinematic body must not drift at all, and the speed it had from falling
  // must be gone.
  EXPECT_EQ(find("/Ball").position(), held);
  EXPECT_EQ(ball->velocity(), glm::vec3(0));

  find("/Ball").setPosition({3, 5, 0});
  frame();
  EXPECT_EQ(bulletPosition(), glm::vec3(3, 5, 0));
  // The ray comes straight down on the ball's top, 0.25 above its centre at 5. It shows that the
  // collider moved along with the body.
  auto hit = physics.raycast({3, 10, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.y, 5.25f, 1e-3f);
  EXPECT_EQ(hit->rigidbody(), ball);

  // Moved by its transform, it moves at the speed that takes it there in one step.
  ball->movePosition({3.1f, 5, 0});
  frame();
  // 0.1 m in a step of 0.02 s is 5 m/s.
  EXPECT_NEAR(ball->velocity().x, 0.1f / 0.02f, 1e-3f);

  ball->setKinematic(false);
  frames(5);
  EXPECT_LT(find("/Ball").position().y, 5.0f);
  EXPECT_FLOAT_EQ(find("/Ball").position().z, 0.0f);
}

// Writes the plain field instead of calling setKinematic, so the change has to be noticed when the
// next frame runs.
TEST_F(Bodies, KinematicFlagChangedAsAFieldTakesEffectAtTheNextStep) {
  buildBall({0, 10, 0});
  ball->isKinematic = true;
  frames(5);
  EXPECT_EQ(find("/Ball").position(), glm::vec3(0, 10, 0));
  ball->isKinematic = false;
  frames(5);
  EXPECT_LT(find("/Ball").position().y, 10.0f);
}

// One force mode with the speeds it should give a 2 kg ball. The two velocities tell modes that
// act at once from modes that act over the step.
struct ForceCase {
  const char* name;
  cb::ForceMode mode;
  glm::vec3 push;
  float velocityAtOnce;     // x velocity right after the call
  float velocityAfterStep;  // and after one step
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }

class Forces : public Bodies, public ::testing::WithParamInterface<ForceCase> {};

// For a push of 10 on 2 kg: Force gives 10 / 2 * 0.02 = 0.1, Acceleration ignores the mass and
// gives 10 * 0.02 = 0.2, Impulse gives 10 / 2 = 5 and VelocityChange gives 10.
TEST_P(Forces, MoveAMassOfTwoAsTheModeSays) {
  buildBall({0, 0, 0}, 2);
  ball->useGravity = false;
  frame();
  ball->addForce(GetParam().push, GetParam().mode);
  EXPECT_NEAR(ball->velocity().x, GetParam().velocityAtOnce, 1e-5f);
  frame();
  EXPECT_NEAR(ball->velocity().x, GetParam().velocityAfterStep, 1e-5f);
  frame();  // forces last one step only
  EXPECT_NEAR(ball->velocity().x, GetParam().velocityAfterStep, 1e-5f);
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Physics, Forces,
    ::testing::Values(ForceCase{"Force", cb::ForceMode::Force, {10, 0, 0}, 0, 0.1f},
                      ForceCase{"Acceleration", cb::ForceMode::Acceleration, {10, 0, 0}, 0, 0.2f},
                      ForceCase{"Impulse", cb::ForceMode::Impulse, {10, 0, 0}, 5, 5},
                      ForceCase{
                          "VelocityChange", cb::ForceMode::VelocityChange, {10, 0, 0}, 10, 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Bodies, DragShrinksVelocityByOnePlusDragTimesTheStep) {
  buildBall({0, 0, 0});
  ball->useGravity = false;
  ball->drag = 2;
  frame();
  ball->setVelocity({10, 0, 0});
  frame();
  // 10 / 1.04 = 9.615 after a single step.
  EXPECT_NEAR(ball->velocity().x, 10 / (1 + 2 * 0.02f), 1e-3f);
}

TEST_F(Bodies, FrozenAxesNeitherMoveNorTurn) {
  buildBall({0, 0, 0});
  ball->useGravity = false;
  ball->constraints = cb::Freeze::positionX | cb::Freeze::rotation;
  frame();
  // Applied at the top of the ball, the push would also spin it if rotation were free. Its z part
  // is not frozen and must still act.
  ball->addForceAtPosition({100, 0, 100}, {0, 0.25f, 0}, cb::ForceMode::Impulse);
  ball->addTorque({0, 50, 0}, cb::ForceMode::Impulse);
  frame();
  EXPECT_EQ(ball->velocity().x, 0.0f);
  EXPECT_GT(ball->velocity().z, 0.0f);
  EXPECT_EQ(ball->angularVelocity(), glm::vec3(0));
  EXPECT_TRUE(ball->freezeRotation());
}

TEST_F(Bodies, RestingBodyFallsAsleepAndWakesWhenPushed) {
  build([](cb::Scene& s) {
    auto& ground = makeObject(s, "Ground", {0, -0.5f, 0});
    addBox(ground, {20, 1, 20});
    auto& box = makeObject(s, "Box", {0, 0.5f, 0});
    box.add<cb::RigidBody>();
    addBox(box, glm::vec3(1));
  });
  auto* box = find("/Box").get<cb::RigidBody>();
  // 200 frames are 4 s of simulated time, enough for the box to settle and fall asleep.
  frames(200);
  ASSERT_TRUE(box->isSleeping());
  EXPECT_NEAR(find("/Box").position().y, 0.5f, 0.02f);
  box->addForce({0, 0, 5}, cb::ForceMode::VelocityChange);
  EXPECT_FALSE(box->isSleeping());
  frames(5);
  EXPECT_GT(find("/Box").position().z, 0.1f);
}

TEST_F(Bodies, CentreOfMassOffsetKeepsTheObjectWhereItIs) {
  build([](cb::Scene& s) {
    auto& o = makeObject(s, "Bus", {0, 5, 0});
    auto* body = o.add<cb::RigidBody>();
    body->centerOfMass = {0, -1, 0};
    body->useGravity = false;
    addBox(o, {2, 2, 6});
  });
  frames(3);
  EXPECT_EQ(find("/Bus").position(), glm::vec3(0, 5, 0));
  auto* body = find("/Bus").get<cb::RigidBody>();
  EXPECT_EQ(body->worldCenterOfMass(), glm::vec3(0, 4, 0));
  // Bullet places a body's origin at its centre of mass, so here it lies 1 m below the object's
  // position. The component has to add and remove that offset in both directions.
  EXPECT_NEAR(body->body()->getCenterOfMassPosition().y(), 4.0f, 1e-5f);
  auto hit = physics.raycast({0, 10, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  // The box is 2 m high around y = 5, so its top is at 6: the shape must not shift with the centre
  // of mass.
  EXPECT_NEAR(hit->point.y, 6.0f, 1e-3f);
}

}  // namespace
