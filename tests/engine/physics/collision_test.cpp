/*
 * Checks who is told about a collision and what the report says. Scenes are built with listeners
 * on the objects, frames are run until the bodies meet, and the stored reports are then compared
 * from both sides. The same contact must appear mirrored: each side names the other's collider and
 * body, with the relative velocity and the normals reversed. Further cases cover bodies made of
 * several colliders and a kinematic body that is moved by its transform.
 */
#include "tests/engine/physics/physics_fixture.hpp"

namespace {

using namespace physics_test;

// Writes down the body's velocity in every physics step, before the world steps.
struct VelocityProbe : cb::Behaviour {
  // One entry for each step, so the entry for step n is at index n - 1.
  std::vector<glm::vec3> seen;
  void fixedUpdate() override { seen.push_back(object().get<cb::RigidBody>()->velocity()); }
};

class Collisions : public PhysicsTest {
 protected:
  // The ground is 1 m thick around y = -0.5, so its top lies at y = 0 and the ball comes to rest
  // with its centre at 0.25.
  void groundAndBall(float height) {
    build([=](cb::Scene& s) {
      auto& ground = makeObject(s, "Ground", {0, -0.5f, 0});
      addBox(ground, {20, 1, 20});
      ground.add<Listener>();
      auto& ball = makeObject(s, "Ball", {0, height, 0});
      ball.add<cb::RigidBody>();
      ball.add<cb::SphereCollider>()->radius = 0.25f;
      ball.add<Listener>();
      ball.add<VelocityProbe>();
    });
  }
};

TEST_F(Collisions, LandingBallTellsBothSidesOnceWithTheOtherBodyAndItsSpeed) {
  groundAndBall(2);
  // The fall of 1.75 m takes about 0.6 s of these 2 s. The ball then lies on the ground for the
  // rest, which must not bring further reports.
  frames(100);
  auto& ground = *find("/Ground").get<Listener>();
  auto& ball = *find("/Ball").get<Listener>();
  auto* ballBody = find("/Ball").get<cb::RigidBody>();
  ASSERT_EQ(ground.collisions.size(), 1u);
  ASSERT_EQ(ball.collisions.size(), 1u);

  // Which step it was, and how fast the ball was falling just before it.
  auto hitLine = std::find_if(gHeard.begin(), gHeard.end(),
                              [](auto& l) { return l.find("Ground hit Ball") != l.npos; });
  ASSERT_NE(hitLine, gHeard.end());
  // Reads the step number at the start of the line and stops at the space after it.
  const int step = std::stoi(*hitLine);
  const glm::vec3 falling =
      find("/Ball").get<VelocityProbe>()->seen.at(static_cast<std::size_t>(step - 1));
  // A fall of 1.75 m ends at about sqrt(2 * 9.81 * 1.75) = 5.9 m/s. This makes sure the probe's
  // entry is from just before the impact, not after it.
  EXPECT_LT(falling.y, -5.0f);

  const cb::Collision& g = ground.collisions[0];
  EXPECT_EQ(g.rigidbody, ballBody);
  EXPECT_EQ(g.collider, find("/Ball").get<cb::Collider>());
  // The other side's velocity minus one's own: the ground sees the ball coming down, and the ball,
  // further below, sees the ground coming up.
  EXPECT_NEAR(g.relativeVelocity.y, falling.y, 1e-4f);
  ASSERT_FALSE(g.contacts.empty());
  EXPECT_NEAR(g.contacts[0].normal.y, -1.0f,
              1e-3f);  // the ground is pushed down, away from the ball
  EXPECT_EQ(g.contacts[0].thisCollider, find("/Ground").get<cb::Collider>());
  EXPECT_NEAR(g.contacts[0].point.y, 0.0f, 0.1f);

  const cb::Collision& b = ball.collisions[0];
  // The ground has a collider but no rigid body, so there is none to report.
  EXPECT_EQ(b.rigidbody, nullptr);
  EXPECT_EQ(b.collider, find("/Ground").get<cb::Collider>());
  EXPECT_NEAR(b.relativeVelocity.y, -falling.y, 1e-4f);
  EXPECT_NEAR(b.contacts[0].normal.y, 1.0f, 1e-3f);
}

TEST_F(Collisions, BodyTouchingWithTwoCollidersHearsOnceOnTheBodyAndOnEachColliderObject) {
  build([](cb::Scene& s) {
    auto& ground = makeObject(s, "Ground", {0, -0.5f, 0});
    addBox(ground, {20, 1, 20});
    ground.add<Listener>();
    // The boxes reach 0.5 m down from the bus's centre, so the bus starts 0.1 m above the ground
    // and drops flat onto both.
    auto& bus = makeObject(s, "Bus", {0, 0.6f, 0});
    bus.add<cb::RigidBody>();
    bus.add<Listener>();
    for (auto [name, z] : {std::pair{"Front", 1.0f}, std::pair{"Rear", -1.0f}}) {
      auto& part = makeObject(s, name, {0, 0, z}, &bus);
      addBox(part, glm::vec3(1));
      part.add<Listener>();
    }
  });
  frames(30);
  const auto* groundCollider = find("/Ground").get<cb::Collider>();
  // The body's object and each collider's object are told separately, but none of them twice,
  // although two colliders touch the ground.
  for (const char* who : {"/Ground", "/Bus", "/Bus/Front", "/Bus/Rear"}) {
    auto& heard = find(who).get<Listener>()->collisions;
    ASSERT_EQ(heard.size(), 1u) << who;
    if (std::string(who) != "/Ground") {
      EXPECT_EQ(heard[0].collider, groundCollider);
      EXPECT_EQ(heard[0].rigidbody, nullptr);
    }
  }
  const cb::Collision& g = find("/Ground").get<Listener>()->collisions[0];
  EXPECT_EQ(g.rigidbody, find("/Bus").get<cb::RigidBody>());
  bool front = false, rear = false;
  // The ground's single report has to hold the contacts with both parts, so each part is looked
  // for among them.
  for (auto& c : g.contacts) {
    front |= c.otherCollider == find("/Bus/Front").get<cb::Collider>();
    rear |= c.otherCollider == find("/Bus/Rear").get<cb::Collider>();
  }
  EXPECT_TRUE(front && rear);
}

TEST_F(Collisions, TwoBodiesMeetingEachHearOfTheOther) {
  // Each body is two stacked boxes, so both sides of every contact are parts of a compound.
  build([](cb::Scene& s) {
    for (auto [name, x] : {std::pair{"Left", -2.0f}, std::pair{"Right", 2.0f}}) {
      auto& o = makeObject(s, name, {x, 0, 0});
      o.add<cb::RigidBody>()->useGravity = false;
      o.add<Listener>();
      addBox(makeObject(s, "Upper", {0, 0.5f, 0}, &o), glm::vec3(1));
      addBox(makeObject(s, "Lower", {0, -0.5f, 0}, &o), glm::vec3(1));
    }
  });
  find("/Left").get<cb::RigidBody>()->setVelocity({5, 0, 0});
  find("/Right").get<cb::RigidBody>()->setVelocity({-5, 0, 0});
  // The facing sides start 3 m apart and close at 10 m/s, so they meet after about 0.3 s, or 15 of
  // the 40 frames.
  frames(40);
  auto& left = find("/Left").get<Listener>()->collisions;
  auto& right = find("/Right").get<Listener>()->collisions;
  ASSERT_EQ(left.size(), 1u);
  ASSERT_EQ(right.size(), 1u);
  EXPECT_EQ(left[0].rigidbody, find("/Right").get<cb::RigidBody>());
  EXPECT_EQ(right[0].rigidbody, find("/Left").get<cb::RigidBody>());
  // Right's velocity minus Left's: -5 - 5 = -10. The other report has the opposite sign.
  EXPECT_NEAR(left[0].relativeVelocity.x, -10.0f, 1e-3f);
  EXPECT_NEAR(right[0].relativeVelocity.x, 10.0f, 1e-3f);
  auto* leftBody = find("/Left").get<cb::RigidBody>();
  auto* rightBody = find("/Right").get<cb::RigidBody>();
  ASSERT_FALSE(left[0].contacts.empty());
  bool pushedBack = false;
  for (auto& c : left[0].contacts) {
    // The colliders sit on child objects, yet each must name the body on its parent.
    EXPECT_EQ(c.thisCollider->attachedRigidbody(), leftBody);
    EXPECT_EQ(c.otherCollider->attachedRigidbody(), rightBody);
    EXPECT_LE(c.normal.x, 1e-3f);  // never towards the other body
    // Contacts at the boxes' edges may have tilted normals, so only one of them has to point
    // straight back.
    pushedBack |= c.normal.x < -0.999f;
  }
  EXPECT_TRUE(pushedBack);
}

TEST_F(Collisions, KinematicBodyPushesADynamicOne) {
  build([](cb::Scene& s) {
    auto& pusher = makeObject(s, "Pusher", {-2, 0, 0});
    addBody(pusher, true);
    addBox(pusher, glm::vec3(1));
    pusher.add<Listener>();
    auto& crate = makeObject(s, "Crate", {0, 0, 0});
    crate.add<cb::RigidBody>()->useGravity = false;
    addBox(crate, glm::vec3(1));
  });
  for (int i = 1; i <= 40; ++i) {
    // 0.05 m a frame is 2.5 m/s. The boxes touch once the pusher's centre is at -1, at i = 20, and
    // it stops at 0 with its front at 0.5, which leaves the crate's centre well past the checked
    // 0.5.
    find("/Pusher").setPosition({-2 + 0.05f * i, 0, 0});
    frame();
  }
  EXPECT_GT(find("/Crate").position().x, 0.5f);
  auto& heard = find("/Pusher").get<Listener>()->collisions;
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_NEAR(heard[0].relativeVelocity.x, -2.5f,
              1e-3f);  // the crate stood, the pusher came at 2.5 m/s
}

}  // namespace
