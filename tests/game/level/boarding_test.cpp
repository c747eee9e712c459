#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/anim/anim.hpp"
#include "engine/core/core.hpp"
#include "engine/physics/physics.hpp"
#include "game/level/car_component.hpp"
#include "game/level/getting_into_car.hpp"
#include "game/scenes/buses/bus_builder.hpp"
#include "game/scenes/rider/rider_builder.hpp"
#include "packages/vehicle/vehicle.hpp"

namespace {

using game::PlayerCarStatus;

constexpr double kFrame = 1.0 / 60;

float degreesBetween(const glm::quat& a, const glm::quat& b) {
  return glm::degrees(2.0f * std::acos(std::min(std::abs(glm::dot(a, b)), 1.0f)));
}

// What one frame of boarding looked like: the stage and state time the step saw, the door before
// and after.
struct Frame {
  PlayerCarStatus stage;
  float time;
  glm::quat doorBefore, doorAfter;
};

// A city bus on flat ground, stopped with its engine off as the pick-up bay leaves it, and a rider
// on the pavement beside it.
struct BoardingWorld : ::testing::Test {
  cb::Engine engine;
  cb::PhysicsSystem physics{engine};
  cb::AnimatorSystem animators{engine};
  game::BusObjects bus;
  cb::SceneObject* rider = nullptr;
  std::vector<float> statuses;  // "CarStatus" each time it changed
  std::vector<Frame> frames;
  // More of the scene, made after the bus and the rider (a kerb, a wall).
  std::function<void(cb::Scene&)> extra;

  void SetUp() override { build({3.0f, 0, 1.0f}); }

  void build(glm::vec3 riderAt, glm::vec3 origin = glm::vec3(0.0f), float yaw = 0) {
    cb::Log::get().setEcho(false);
    engine.registerScene("Kerb", [=, this](cb::Scene& s) {
      cb::SceneObject& ground = s.create("Ground");
      ground.setPosition(origin + glm::vec3(0, -0.5f, 0));
      ground.add<cb::BoxCollider>()->size = {200, 1, 200};
      bus = game::buildBus(s, 0, 0, origin + glm::vec3(0, 0.02f, 0), yaw);
      bus.vehicle->makeEngineSound = false;
      rider = &game::buildRider(s, 7);
      const float a = glm::radians(yaw);
      rider->setPosition(origin + glm::vec3(riderAt.x * std::cos(a) + riderAt.z * std::sin(a),
                                            riderAt.y,
                                            -riderAt.x * std::sin(a) + riderAt.z * std::cos(a)));
      if (extra) extra(s);
    });
    engine.loadSceneNow("Kerb");
  }
  game::GettingIntoCar& boarding() { return *rider->get<game::GettingIntoCar>(); }
  cb::Animator& animator() { return *rider->get<cb::Animator>(); }
  cb::SceneObject& door() { return *bus.car->door.get(); }

  // As the pick-up bay starts it.
  void startBoarding() {
    bus.root->get<cb::RigidBody>()->setKinematic(true);
    bus.vehicle->killOrStartEngine();
    boarding().carComponents = bus.car;
    bus.car->CheckNearDoor(rider);
    boarding().gettingOnCar = true;
  }
  void frame() {
    Frame f{boarding().playerCarStatus, animator().currentStateInfo(0).normalizedTime, {}, {}};
    cb::SceneObject* d = bus.car->door.get();
    if (d) f.doorBefore = d->localRotation();
    engine.runFrame(kFrame);
    if (d) f.doorAfter = d->localRotation();
    frames.push_back(f);
    const float status = animator().getFloat("CarStatus");
    if (status != 0 && (statuses.empty() || statuses.back() != status)) statuses.push_back(status);
  }
  // Frames until `done`, at most `seconds` of game time; false when it never came.
  template <class F>
  bool runUntil(F done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  }
  void boardToSeat() {
    startBoarding();
    ASSERT_TRUE(runUntil([&] { return !boarding().gettingOnCar; }, 20))
        << "stuck at stage " << int(boarding().playerCarStatus);
  }
};

TEST_F(BoardingWorld, WalksToTheNearerDoorAndSitsDownInsideWithTheBusReleased) {
  startBoarding();
  EXPECT_EQ(bus.car->CharraterAnim, "Right");  // the middle door is the nearer
  frame();
  // The seat point takes the rider at once, before it reaches the door.
  EXPECT_EQ(rider->parent(), bus.car->RightSitPosition.get());
  EXPECT_EQ(boarding().playerCarStatus, PlayerCarStatus::Idle);
  EXPECT_FLOAT_EQ(animator().getFloat("Forward"), 0.5f);
  EXPECT_EQ(animator().currentStateInfo(0).name, "Walk");

  ASSERT_TRUE(runUntil([&] { return !boarding().gettingOnCar; }, 20));
  EXPECT_EQ(statuses, (std::vector<float>{1, 2, 3, 4}));
  EXPECT_EQ(boarding().playerCarStatus, PlayerCarStatus::Sit);
  EXPECT_TRUE(animator().getBool("DriveCarRight"));
  EXPECT_FALSE(animator().getBool("DriveCarLeft"));

  cb::SceneObject* seat = bus.car->RightSitPosition.get();
  EXPECT_EQ(rider->parent(), seat);
  EXPECT_LT(glm::distance(rider->position(), seat->position()), 1e-3f);
  EXPECT_LT(degreesBetween(rider->localRotation(), glm::quat(1, 0, 0, 0)), 0.5f);
  EXPECT_TRUE(rider->get<cb::RigidBody>()->isKinematic);
  EXPECT_FALSE(rider->get<cb::CapsuleCollider>()->enabled());
  EXPECT_EQ(animator().currentStateInfo(0).name, "Sit Down");

  // The door swung fully open on the way in and is shut again.
  float widest = 0;
  for (const Frame& f : frames)
    widest = std::max(widest, degreesBetween(f.doorAfter, bus.car->DoorCloseAngle));
  EXPECT_NEAR(widest, 85, 0.5f);
  EXPECT_LT(degreesBetween(door().localRotation(), bus.car->DoorCloseAngle), 0.5f);
  // The door animator did not put the panel back over the hinge the rider turned.
  EXPECT_FALSE(bus.root->get<cb::RigidBody>()->isKinematic);
  EXPECT_TRUE(bus.vehicle->engineRunning);
  EXPECT_FALSE(bus.car->driving);
}

TEST_F(BoardingWorld, DoorOpensPastSixtyPercentAndClosesPastHalfOfItsAnimation) {
  boardToSeat();
  int openingFrames = 0, closingFrames = 0;
  for (const Frame& f : frames) {
    const bool turned = degreesBetween(f.doorBefore, f.doorAfter) > 1e-3f;
    if (f.stage == PlayerCarStatus::OpenDoor && f.time < 1) {
      if (f.time <= 0.6f) {
        EXPECT_FALSE(turned) << "opened at " << f.time;
      }
      openingFrames += turned;
    } else if (f.stage == PlayerCarStatus::RollDoor && f.time < 1) {
      if (f.time <= 0.5f) {
        EXPECT_FALSE(turned) << "closed at " << f.time;
      }
      closingFrames += turned;
    } else {
      EXPECT_FALSE(turned) << "door turned at stage " << int(f.stage);
    }
  }
  EXPECT_GT(openingFrames, 0);
  EXPECT_GT(closingFrames, 0);
}

TEST_F(BoardingWorld, GetsOutToTheHandleClosesTheDoorAndStaysThere) {
  boardToSeat();
  statuses.clear();
  frames.clear();
  bus.root->get<cb::RigidBody>()->setKinematic(true);  // as the drop bay holds it
  boarding().ReachedToPoint();
  const glm::vec3 handle = bus.car->handleTrigger->position();
  EXPECT_EQ(boarding().doortriggerpos, handle);
  ASSERT_TRUE(runUntil([&] { return !boarding().gettingOutCar; }, 20));
  EXPECT_EQ(statuses, (std::vector<float>{5, 6}));
  EXPECT_EQ(boarding().playerCarStatus, PlayerCarStatus::CloseDoor);
  EXPECT_LT(glm::distance(rider->position(), handle), 1e-4f);
  EXPECT_GT(rider->up().y, 0.9999f);  // levelled to its heading
  EXPECT_FLOAT_EQ(animator().getFloat("Forward"), 0);
  EXPECT_FALSE(animator().getBool("DriveCarRight"));
  EXPECT_LT(degreesBetween(door().localRotation(), bus.car->DoorCloseAngle), 0.5f);
  // The door opened only once the get-out animation was past a tenth.
  for (const Frame& f : frames)
    if (f.stage == PlayerCarStatus::OutCar && f.time <= 0.1f) {
      EXPECT_LT(degreesBetween(f.doorBefore, f.doorAfter), 1e-3f);
    }

  for (int i = 0; i < 120; ++i) frame();
  EXPECT_EQ(boarding().playerCarStatus, PlayerCarStatus::CloseDoor);
  EXPECT_FALSE(animator().getBool("DriveCarRight"));
  EXPECT_EQ(rider->parent(), bus.car->RightSitPosition.get());
  EXPECT_EQ(animator().currentStateInfo(0).name, "Idle");
}

// The middle door's handle, where the rider beside the bus walks to.
glm::vec3 middleHandle(const game::BusObjects& bus) {
  return bus.car->RightDoor->child(0)->position();
}

// A bay on the ring road's outer side: the door opens over the raised pavement, its handle at the
// road's height below the rider's feet. The rider walks on the pavement and reaches the door in
// the time of the walk, not after the fair time runs out.
struct PavementBoarding : BoardingWorld {
  static constexpr float kTop = 0.15f;
  // Waiting along the kerb ahead of the door, as at the ring road's outer bays; the kerb runs
  // along the bus 0.6 m short of the handles.
  void SetUp() override {
    extra = [this](cb::Scene& s) {
      const glm::vec3 h = middleHandle(bus);
      cb::SceneObject& kerb = s.create("Pavement");
      kerb.setPosition({h.x + 1.9f, kTop / 2, h.z});
      kerb.add<cb::BoxCollider>()->size = {5, kTop, 30};
    };
    build({2.18f, kTop, 14.0f});
  }
};

TEST_F(PavementBoarding, WalksOnARaisedPavementToAHandleAtTheRoadsHeight) {
  for (int i = 0; i < 30; ++i) frame();  // settled on the pavement
  frames.clear();
  startBoarding();
  const glm::vec3 h = bus.car->handleTrigger->position();
  const float walk =
      glm::distance(glm::vec2(rider->position().x, rider->position().z), glm::vec2(h.x, h.z));
  ASSERT_GT(rider->position().y, h.y + 0.1f);
  // Its feet stay on the pavement all the way, never sinking into the kerb toward the handle.
  float lowest = rider->position().y;
  EXPECT_TRUE(runUntil(
      [&] {
        lowest = std::min(lowest, rider->position().y);
        return boarding().playerCarStatus != PlayerCarStatus::Idle;
      },
      walk / 1.2 + 1.0))
      << "rider at " << rider->position().x << "," << rider->position().y << ","
      << rider->position().z << " for " << h.x << "," << h.y << "," << h.z;
  EXPECT_GT(lowest, kTop - 0.01f);
  ASSERT_TRUE(runUntil([&] { return !boarding().gettingOnCar; }, 20));
  EXPECT_EQ(boarding().playerCarStatus, PlayerCarStatus::Sit);
}

// Getting out there, the rider steps onto the pavement's top beside the handle, not into the kerb.
TEST_F(PavementBoarding, GetsOutOntoThePavementsTop) {
  boardToSeat();
  bus.root->get<cb::RigidBody>()->setKinematic(true);
  boarding().ReachedToPoint();
  ASSERT_TRUE(runUntil([&] { return !boarding().gettingOutCar; }, 20));
  const glm::vec3 h = bus.car->handleTrigger->position();
  EXPECT_EQ(boarding().playerCarStatus, PlayerCarStatus::CloseDoor);
  EXPECT_NEAR(rider->position().y, kTop, 1e-3f);
  EXPECT_LT(glm::distance(glm::vec2(rider->position().x, rider->position().z), glm::vec2(h.x, h.z)),
            1e-3f);
}

// A wall between the rider and the door: the rider presses against it for the walk's fair time,
// then steps up to the door and boards; the game is never held by a rider who cannot get there.
TEST_F(BoardingWorld, ARiderHeldBackFromTheDoorStepsUpToItAfterTheFairTime) {
  extra = [this](cb::Scene& s) {
    const glm::vec3 h = middleHandle(bus);
    cb::SceneObject& wall = s.create("Wall");
    wall.setPosition({h.x + 0.7f, 1, h.z});
    wall.add<cb::BoxCollider>()->size = {0.2f, 2, 6};
  };
  build({3.0f, 0, 1.0f});
  const glm::vec3 h = middleHandle(bus);
  const double fair = game::GettingIntoCar::approachTimeFor(
      glm::distance(glm::vec2(rider->position().x, rider->position().z), glm::vec2(h.x, h.z)));
  startBoarding();
  const auto atDoor = [&] { return boarding().playerCarStatus != PlayerCarStatus::Idle; };
  EXPECT_FALSE(runUntil(atDoor, fair - 0.5));
  EXPECT_TRUE(runUntil(atDoor, 1.0));
  EXPECT_LT(glm::distance(rider->position(), h), 0.05f);
  ASSERT_TRUE(runUntil([&] { return !boarding().gettingOnCar; }, 20));
  EXPECT_EQ(boarding().playerCarStatus, PlayerCarStatus::Sit);
}

// Out in the city, hundreds of metres from the origin and at any heading, the rider set on the
// handle counts as there although its position read back through the seat is a little off; and
// it is out with the door shut within the drop bay's four seconds.
struct PlacedBoarding : BoardingWorld {
  void TestBody() override {}
};

TEST(BoardingAnywhere, GetsOutWithinTheDropBaysFourSecondsWhereverTheBusStands) {
  int placed = 0;
  for (float x : {-287.0f, -93.5f, 92.0f, 211.3f})
    for (float yaw : {0.0f, 90.0f, 173.0f, 263.0f}) {
      SCOPED_TRACE(testing::Message() << "bus at " << x << " facing " << yaw);
      PlacedBoarding w;
      w.build({3.0f, 0, 1.0f}, {x, 0, x * 0.47f - 43.1f}, yaw);
      w.boardToSeat();
      w.bus.root->get<cb::RigidBody>()->setKinematic(true);
      w.boarding().ReachedToPoint();
      EXPECT_TRUE(w.runUntil([&] { return !w.boarding().gettingOutCar; }, 4.0))
          << "stage " << int(w.boarding().playerCarStatus);
      ++placed;
    }
  EXPECT_EQ(placed, 16);
}

TEST_F(BoardingWorld, GettingOutEndsOnlyWithinAHundredThousandthOfTheHandle) {
  struct Case {
    float offset;
    PlayerCarStatus after;
  } cases[] = {{0, PlayerCarStatus::CloseDoor},
               {4e-6f, PlayerCarStatus::CloseDoor},
               {3e-5f, PlayerCarStatus::OutCar},
               {0.01f, PlayerCarStatus::OutCar}};
  frame();
  // Seated, as boarding leaves the rider.
  boarding().carComponents = bus.car;
  bus.car->CheckNearDoor(rider);
  bus.root->get<cb::RigidBody>()->setKinematic(true);
  rider->get<cb::RigidBody>()->setKinematic(true);
  rider->setParent(bus.car->sitPoint.get());
  for (const Case& c : cases) {
    boarding().playerCarStatus = PlayerCarStatus::Sit;
    boarding().ReachedToPoint();  // the state starts over, so the first frames do not walk
    rider->setPosition(boarding().doortriggerpos + glm::vec3(0, 0, c.offset));
    frame();
    EXPECT_EQ(boarding().playerCarStatus, c.after) << "offset " << c.offset;
    boarding().gettingOutCar = false;
  }
}

TEST_F(BoardingWorld, BothStepsRunInOneFrameBoardingFirst) {
  boarding().carComponents = bus.car;
  bus.car->CheckNearDoor(rider);
  rider->setPosition(bus.car->handleTrigger->position());
  boarding().gettingOnCar = true;
  boarding().gettingOutCar = true;
  frame();
  // The boarding step reached the door; the alighting step saw a rider at the door, not seated,
  // and did nothing.
  EXPECT_EQ(boarding().playerCarStatus, PlayerCarStatus::OpenDoor);
  EXPECT_FLOAT_EQ(animator().getFloat("CarStatus"), 1);
  EXPECT_TRUE(boarding().gettingOutCar);
  EXPECT_EQ(animator().currentStateInfo(0).name, "Drive Car Right");
}

TEST_F(BoardingWorld, TheBusTouchingTheRidersZoneStartsBoardingOnce) {
  boarding().carComponents = bus.car;
  rider->setPosition({2.2f, 0, 4.6f});  // beside the front door, the zone over the body
  ASSERT_TRUE(runUntil([&] { return boarding().gettingOnCar; }, 1));
  EXPECT_EQ(bus.car->CharraterAnim, "Left");
  EXPECT_TRUE(bus.root->get<cb::RigidBody>()->isKinematic);
  EXPECT_TRUE(bus.vehicle->engineRunning);  // the zone leaves the engine alone

  // Once seated the car is free, and the zone it carries inside does not hold it again.
  ASSERT_TRUE(runUntil([&] { return !boarding().gettingOnCar; }, 20));
  bus.root->get<cb::RigidBody>()->setKinematic(false);
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_FALSE(bus.root->get<cb::RigidBody>()->isKinematic);
  EXPECT_EQ(bus.car->CharraterAnim, "Left");
}

// The nearer door on a bare car: a tie goes to the right.
TEST(CarComponentSide, StrictlyNearerDoorWinsAndATieTakesTheRight) {
  cb::Engine engine;
  engine.registerScene("Car", [](cb::Scene&) {});
  engine.loadSceneNow("Car");
  cb::Scene& s = *engine.activeScene();
  cb::SceneObject& car = s.create("Car");
  auto* c = car.add<game::CarComponent>();
  cb::SceneObject& left = s.create("L", &car);
  cb::SceneObject& right = s.create("R", &car);
  left.setLocalPosition({-1, 0, 0});
  right.setLocalPosition({1, 0, 0});
  cb::SceneObject& leftHandle = s.create("LH", &left);
  cb::SceneObject& rightHandle = s.create("RH", &right);
  cb::SceneObject& leftSeat = s.create("LS", &car);
  cb::SceneObject& rightSeat = s.create("RS", &car);
  c->LeftDoor = &left;
  c->RightDoor = &right;
  c->LeftsitPosition = &leftSeat;
  c->RightSitPosition = &rightSeat;
  c->DoorOpenAngleL = {0, 70, 0};
  c->DoorOpenAngleR = {0, -70, 0};
  c->DoorCloseAngleL = {10, 0, 0};
  cb::SceneObject& who = s.create("Rider");
  struct Case {
    float x;
    const char* side;
  } cases[] = {{0, "Right"}, {-1e-3f, "Left"}, {1e-3f, "Right"}, {-5, "Left"}};
  for (const Case& k : cases) {
    who.setPosition({k.x, 0, 5});
    c->CheckNearDoor(&who);
    const bool isLeft = std::string(k.side) == "Left";
    EXPECT_EQ(c->CharraterAnim, k.side) << k.x;
    EXPECT_EQ(c->door.get(), isLeft ? &left : &right);
    EXPECT_EQ(c->handleTrigger.get(), isLeft ? &leftHandle : &rightHandle);
    EXPECT_EQ(c->sitPoint.get(), isLeft ? &leftSeat : &rightSeat);
    EXPECT_LT(degreesBetween(c->DoorOpenAngle,
                             cb::eulerToQuat(isLeft ? c->DoorOpenAngleL : c->DoorOpenAngleR)),
              1e-3f);
    EXPECT_LT(degreesBetween(c->DoorCloseAngle,
                             cb::eulerToQuat(isLeft ? c->DoorCloseAngleL : c->DoorCloseAngleR)),
              1e-3f);
  }
}

// The step rules: land on the target when within reach, else go exactly the step.
TEST(BoardingSteps, MoveAndTurnLandOnTheTargetWithinReach) {
  using game::GettingIntoCar;
  EXPECT_EQ(GettingIntoCar::moveToward({0, 0, 0}, {0, 0, 1}, 1), glm::vec3(0, 0, 1));
  EXPECT_EQ(GettingIntoCar::moveToward({0, 0, 0}, {0, 0, 1}, 5), glm::vec3(0, 0, 1));
  EXPECT_NEAR(
      glm::length(GettingIntoCar::moveToward({0, 0, 0}, {3, 0, 4}, 1) - glm::vec3(0.6f, 0, 0.8f)),
      0, 1e-6f);
  const glm::quat a(1, 0, 0, 0);
  const glm::quat b = cb::eulerToQuat({0, 90, 0});
  EXPECT_NEAR(degreesBetween(GettingIntoCar::turnToward(a, b, 30), a), 30, 1e-3f);
  EXPECT_EQ(GettingIntoCar::turnToward(a, b, 90), b);
  // The shorter way round, whichever sign the quaternion has.
  EXPECT_NEAR(degreesBetween(GettingIntoCar::turnToward(a, -b, 30), a), 30, 1e-3f);
  EXPECT_EQ(GettingIntoCar::turnToward(b, b, 0), b);
}

}  // namespace
