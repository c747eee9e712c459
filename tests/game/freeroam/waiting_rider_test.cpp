/*
 * Takes a rider waiting in a trigger zone through boarding a car or bike, riding, and getting out
 * again. Most tests call the zone's stay, enter and exit hooks by hand and then advance game time,
 * so a wait is measured from a known moment; one leaves the arming to physics. The zone counts the
 * wait, and when it ends the rider's own stage machine takes over and moves parent, cameras and
 * traffic state along with it. Getting out depends on the kit's input mode: a held key in keyboard
 * mode, a change of control mode in touch mode.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/scenes/buses/bus_builder.hpp"
#include "tests/game/freeroam/freeroam_fixture.hpp"

namespace {

using freeroam_test::Kerb;
using game::PlayerBikeStatus;
using game::PlayerCarStatus;

// The zone stands well ahead of the car, so only the hooks the test calls reach it.
struct Zone : Kerb {
  // The base fixture is constructed before this body runs, so the zone already exists when it is
  // moved.
  Zone() { zone->object().setPosition({0, 0, 40}); }
};

TEST_F(Zone, AKitCarThatStaysThreeSecondsTakesTheRiderAndOneThatLeavesAtTwoDoesNot) {
  zone->onTriggerStay(carCollider());
  EXPECT_EQ(zone->timer, 1);
  zone->onTriggerStay(carCollider());  // staying on does not start a second wait
  EXPECT_EQ(zone->timer, 1);
  run(2.0);
  zone->onTriggerExit(carCollider());
  EXPECT_EQ(zone->timer, 0);
  // Now four seconds after the stay, so a wait that ignored the exit would have fired.
  run(2.0);
  EXPECT_FALSE(rider->gettingOnCar);

  zone->onTriggerStay(carCollider());
  run(2.9);
  EXPECT_FALSE(rider->gettingOnCar);
  // 2.9 s and then 3.1 s bracket the three-second mark without depending on the exact frame it
  // falls in.
  run(0.2);
  EXPECT_TRUE(rider->gettingOnCar);
  EXPECT_EQ(rider->carComponents.get(), car.car.get());
  EXPECT_EQ(rider->sitPoint.get(), car.car->sitPoint.get());
}

// An exit sets the count back to zero but leaves a running wait alive. If the car is back and has
// raised the count again when that wait ends, the rider boards, here after only 2.1 s of the
// second stay.
TEST_F(Zone, LeavingAndComingBackWithinTheWaitStartsASecondWaitAndTheFirstStillFires) {
  zone->onTriggerStay(carCollider());
  run(1.0);
  zone->onTriggerExit(carCollider());
  zone->onTriggerStay(carCollider());
  EXPECT_EQ(zone->timer, 1);  // counted since the last exit
  run(2.1);                   // 3.1 s after the first wait, 2.1 s after the second
  EXPECT_TRUE(rider->gettingOnCar);
}

TEST_F(Zone, OnlyACarOfTheKitTakesTheRider) {
  // The bus has a collider and the right tag but is no kit car, so the tag alone must not arm the
  // zone.
  game::BusObjects bus = game::buildBus(*engine.activeScene(), 0, 0, {30, 0.05f, 0}, 0);
  bus.root->tag = "Vehicle";
  cb::Collider& busCollider = *bus.root->get<cb::Collider>();
  zone->onTriggerStay(busCollider);
  EXPECT_EQ(zone->timer, 0);
  // Calling the rider directly goes round the zone and shows that the rider refuses the bus too.
  rider->TriggerCall(*bus.root.get());
  EXPECT_FALSE(rider->gettingOnCar);
  EXPECT_FALSE(rider->gettingOnBike);

  // An untagged kit car does not arm the zone either.
  carCollider().object().tag = "Untagged";
  zone->onTriggerStay(carCollider());
  EXPECT_EQ(zone->timer, 0);
}

TEST_F(Zone, OnlyAZoneWithoutARiderShowsItsPopupAndStopsTheVehicleWhileEveryEntryIsAnnounced) {
  cb::SceneObject& popup = engine.activeScene()->create("Popup");
  popup.setActive(false);
  zone->popup = &popup;
  int announced = 0;
  zone->WhenPlayerSeat.addListener([&] { ++announced; });
  auto* body = car.root->get<cb::RigidBody>();
  cb::Collider& riderCollider = *rider->object().get<cb::Collider>();

  struct Case {
    bool withRider;
    bool vehicle;
    bool popupShown;
    bool stopped;
  };
  for (const Case& c : {Case{true, true, false, false}, Case{true, false, false, false},
                        Case{false, false, false, false}, Case{false, true, true, true}}) {
    SCOPED_TRACE(testing::Message() << "rider " << c.withRider << ", vehicle " << c.vehicle);
    zone->Customer = c.withRider ? rider : nullptr;
    // Popup and speed are set afresh for each row, so a result cannot carry over from the row
    // before.
    popup.setActive(false);
    body->setVelocity({0, 0, 4});
    const int before = announced;
    zone->onTriggerEnter(c.vehicle ? carCollider() : riderCollider);
    EXPECT_EQ(announced, before + 1);
    EXPECT_EQ(popup.activeSelf(), c.popupShown);
    EXPECT_EQ(glm::length(body->velocity()) < 1e-4f, c.stopped);
  }
  // The last row left the popup showing, which gives this exit something to hide; keep that row
  // last.
  zone->onTriggerExit(carCollider());
  EXPECT_FALSE(popup.activeSelf());
}

TEST_F(Kerb, ACarStandingInTheZoneSeatsTheRiderWhoGetsOutWhenThePlayerLeaves) {
  // The car stands in the zone from the start: the physics' stay hook arms it.
  std::vector<PlayerCarStatus> stages;
  // Notes a stage only when it changes. It is called from the runUntil predicates, since a stage
  // that came and went between two calls would be missing from the list.
  auto watch = [&] {
    if (stages.empty() || stages.back() != rider->playerCarStatus)
      stages.push_back(rider->playerCarStatus);
  };
  ASSERT_TRUE(runUntil([&] { return rider->gettingOnCar; }, 3.5));
  EXPECT_GT(engine.time().time, 2.9);
  ASSERT_TRUE(runUntil(
      [&] {
        watch();
        return rider->playerCarStatus == PlayerCarStatus::Sit;
      },
      15));
  run(3.0);  // keyboard mode: seated until F is held
  EXPECT_EQ(rider->playerCarStatus, PlayerCarStatus::Sit);

  cb::SceneObject& person = rider->object();
  EXPECT_EQ(person.parent(), car.car->sitPoint.get());
  EXPECT_LT(glm::distance(person.position(), car.car->sitPoint->position()), 1e-3f);
  // The rider has no rigid body while seated under the car's seat point, and still has none after
  // getting out.
  EXPECT_EQ(person.get<cb::RigidBody>(), nullptr);
  EXPECT_FALSE(playerCam->activeSelf());
  EXPECT_TRUE(vehicleCam->object().activeSelf());
  EXPECT_EQ(vehicleCam->target.get(), car.root.get());
  EXPECT_TRUE(car.traffic->playerDriven());
  EXPECT_FALSE(car.car->driving);
  EXPECT_EQ(car.kit->lastSound(), "close");
  EXPECT_LT(glm::length(cb::quatToEuler(car.car->door->localRotation()) - glm::vec3(0)), 0.5f);

  hold("F", true);
  ASSERT_TRUE(runUntil(
      [&] {
        watch();
        return !rider->gettingOnCar;
      },
      15));
  hold("F", false);
  // The predicate records the stage before it tests for the end, so the closing Idle gets in even
  // if it arrives in the same frame that clears gettingOnCar.
  EXPECT_EQ(stages, (std::vector<PlayerCarStatus>{
                        PlayerCarStatus::Idle, PlayerCarStatus::OpenDoor, PlayerCarStatus::inCar,
                        PlayerCarStatus::RollDoor, PlayerCarStatus::Sit, PlayerCarStatus::OutCar,
                        PlayerCarStatus::CloseDoor, PlayerCarStatus::Idle}));
  EXPECT_EQ(rider->playerCarStatus, PlayerCarStatus::Idle);
  EXPECT_EQ(person.parent(), nullptr);
  EXPECT_EQ(person.get<cb::RigidBody>(), nullptr);
  EXPECT_LT(glm::distance(person.position(), car.car->handleTrigger->position()), 0.05f);
  // Pitch and roll are wrapped to around zero before comparing, as a tiny negative tilt may read
  // as almost 360: 359.9 + 180 leaves 179.9 after the modulo, and minus 180 gives -0.1. Heading is
  // left unchecked.
  const glm::vec3 e = person.eulerAngles();
  EXPECT_NEAR(std::fmod(e.x + 180, 360.0f) - 180, 0, 1e-3f);
  EXPECT_NEAR(std::fmod(e.z + 180, 360.0f) - 180, 0, 1e-3f);
  EXPECT_TRUE(playerCam->activeSelf());
  EXPECT_FALSE(vehicleCam->object().activeSelf());
  EXPECT_EQ(car.traffic->status, cb::KitVehicleStatus::EmptyEngineOn);
  EXPECT_EQ(car.kit->lastSound(), "close");
}

TEST_F(Zone, InTouchModeTheRiderGetsOutOnceThePlayerIsNoLongerDriving) {
  kit->inputMode = cb::KitInputMode::Touch;
  kit->controlMode = cb::KitControlMode::InCar;
  // Starts boarding at once, without the zone's three-second wait.
  rider->TriggerCall(carCollider().object());
  ASSERT_TRUE(runUntil([&] { return rider->playerCarStatus == PlayerCarStatus::Sit; }, 15));
  run(3.0);
  EXPECT_EQ(rider->playerCarStatus, PlayerCarStatus::Sit);
  kit->controlMode = cb::KitControlMode::OnFoot;
  run(0.1);
  EXPECT_EQ(rider->playerCarStatus, PlayerCarStatus::OutCar);
}

TEST_F(Zone, ARiderMountsAKitBikeInFourStagesAndGetsOffWhenThePlayerLeaves) {
  zone->onTriggerStay(bikeCollider());
  run(3.1);
  ASSERT_TRUE(rider->gettingOnBike);
  EXPECT_FALSE(rider->gettingOnCar);
  std::vector<PlayerBikeStatus> stages;
  // Boarding may have begun up to a tenth of a second before the first sample, yet the expected
  // list opens with Idle, so the rider must not have left that stage by then.
  auto watch = [&] {
    if (stages.empty() || stages.back() != rider->playerBikeStatus)
      stages.push_back(rider->playerBikeStatus);
  };
  ASSERT_TRUE(runUntil(
      [&] {
        watch();
        return rider->playerBikeStatus == PlayerBikeStatus::Sit;
      },
      15));
  run(2.0);
  cb::SceneObject& person = rider->object();
  EXPECT_EQ(person.parent(), bike.points->sitPoint.get());
  EXPECT_LT(glm::distance(person.position(), bike.points->sitPoint->position()), 1e-3f);
  EXPECT_FALSE(bike.points->driving);
  // The camera takes over the bike's own views and distance along with the new target.
  EXPECT_EQ(vehicleCam->views.size(), bike.points->cameraViews.size());
  EXPECT_FLOAT_EQ(vehicleCam->distance, bike.points->cameraDistance);
  EXPECT_EQ(vehicleCam->target.get(), bike.root.get());
  EXPECT_TRUE(bike.traffic->playerDriven());

  hold("F", true);
  ASSERT_TRUE(runUntil(
      [&] {
        watch();
        return !rider->gettingOnBike;
      },
      10));
  hold("F", false);
  EXPECT_EQ(stages, (std::vector<PlayerBikeStatus>{
                        PlayerBikeStatus::Idle, PlayerBikeStatus::GettingOn, PlayerBikeStatus::Sit,
                        PlayerBikeStatus::GettingOff, PlayerBikeStatus::Idle}));
  EXPECT_EQ(rider->playerBikeStatus, PlayerBikeStatus::Idle);
  EXPECT_EQ(person.parent(), nullptr);
  EXPECT_TRUE(playerCam->activeSelf());
  EXPECT_EQ(bike.traffic->status, cb::KitVehicleStatus::EmptyEngineOn);
}

}  // namespace
