/*
 * Checks how a bay comes into service, from the trigger zones that count the bus's entries to the
 * set-up of a whole city's stops. The BayTest fixture loads a scene with one bay in its
 * constructor, so its pointers are ready in each test; the bus enters a zone, the zone's handler
 * tells the bay, and the bay hands the bus to a trip rider or starts the stop service. The last
 * two tests build their own engine and scene. Several parts share static state, which the fixture
 * and the tests put back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/physics/physics.hpp"
#include "game/level/bus_stop_passengers_handler_by_mode.hpp"
#include "game/level/getting_into_car.hpp"
#include "game/level/level_positions.hpp"
#include "game/level/parking_controller.hpp"
#include "game/level/parking_trigger_handler.hpp"
#include "game/level/pasenger_handler.hpp"
#include "game/play/game_play_controller.hpp"
#include "game/play/trip_passengers_manager.hpp"
#include "game/scenes/city/city_builder.hpp"
#include "game/scenes/city_plan.hpp"
#include "game/scenes/hud/hud.hpp"
#include "game/scenes/stops_setup.hpp"
#include "game/state/game_manager.hpp"

namespace {

constexpr double kFrame = 1.0 / 60;

// One bay with one trigger zone at x = 20, a small kinematic "Player" box that drives in and out
// of it, and a trip rider waiting to board.
class BayTest : public ::testing::Test {
 protected:
  cb::Engine engine;
  cb::PhysicsSystem physics{engine};
  game::GamePlayController* gm = nullptr;
  game::ParkingController* bay = nullptr;
  cb::BoxCollider* zone = nullptr;
  cb::SceneObject* bus = nullptr;
  cb::RigidBody* busBody = nullptr;
  game::GettingIntoCar* rider = nullptr;

  BayTest() {
    cb::Log::get().setEcho(false);
    game::GameManager::resetForTests();
    engine.registerScene("GamePlay", [this](cb::Scene& s) { build(s); });
    engine.loadSceneNow("GamePlay");
  }
  // The level's positions are static and point at this scene's rider, so they must not reach the
  // next test. This body runs before the members are destroyed, while the engine still exists.
  ~BayTest() override {
    game::LevelPositions::data = {};
    game::LevelPositions::PassengerCount = 0;
  }

  void build(cb::Scene& s) {
    gm = s.create("GamePlayController").add<game::GamePlayController>();
    cb::SceneObject& stop = s.create("Stop Elm Street");
    stop.setPosition({20, 0, 0});
    bay = stop.add<game::ParkingController>();
    bay->NameThisPoint = "Elm Street";
    cb::SceneObject& z = s.create("BayZone0", &stop);
    zone = z.add<cb::BoxCollider>();
    zone->isTrigger = true;
    // Centred on the stop, the zone covers x from 18 to 22, so a bus at x = 0 is well outside and
    // one at x = 20 is inside.
    zone->size = {4, 2, 4};
    // The physics event arrives at the zone's own object; this handler passes it on to the bay,
    // which sits on the parent.
    z.add<game::ParkingTriggerHandler>()->parkingCon = bay;
    bay->colliders.emplace_back(zone);

    bus = &s.create("Bus");
    bus->tag = "Player";
    busBody = bus->add<cb::RigidBody>();
    // The tests place the bus with setPosition(), so no force or contact may move it in between.
    busBody->isKinematic = true;
    bus->add<cb::BoxCollider>()->size = {1, 1, 1};

    cb::SceneObject& r = s.create("Rider");
    rider = r.add<game::GettingIntoCar>();
    game::LevelPositions::data.Passengers->push_back({&r, {}, {}, {}});
    // The count is kept apart from the list, so it has to be set to match the one rider added.
    game::LevelPositions::PassengerCount = 1;
  }

  void step(double seconds = 0.1) { engine.advance(seconds, kFrame); }
  // One entry: out of the zone, then into it.
  void driveIn(cb::SceneObject& who) {
    // Going out first, with a step for the physics to notice, is what makes each call a new entry.
    // A bus left inside from the last call would not enter again.
    who.setPosition({0, 0, 0});
    step();
    who.setPosition({20, 0.5f, 0});
    step();
  }
};

// The bay counts down from 4: three entries leave 3, 2 and 1, and the fourth parks the bus.
// Parking then puts the count back to 4 and switches the zone off, so further driving can't set it
// off again.
TEST_F(BayTest, TheFourthEntryThroughOneZoneParksTheBayAndHandsTheRiderTheBus) {
  for (int entry = 1; entry <= 3; ++entry) {
    driveIn(*bus);
    EXPECT_EQ(bay->totalTriggers, 4 - entry);
    EXPECT_FALSE(rider->gettingOnCar);
  }
  driveIn(*bus);
  EXPECT_TRUE(rider->gettingOnCar);
  EXPECT_TRUE(busBody->isKinematic);
  EXPECT_FALSE(zone->enabled());
  EXPECT_EQ(bay->totalTriggers, 4);  // disarmed
  // The bay keeps the body so that delayone() can release it later.
  EXPECT_EQ(bay->player_rb.get(), busBody);
  EXPECT_TRUE(gm->turnofftrigger);
  // A trip bay, not a task stop: no stop service.
  EXPECT_NE(game::ParkingController::servicing.get(), bay);
  EXPECT_TRUE(gm->stopService.passengers.empty());
}

TEST_F(BayTest, OnlyPlayerCollidersCountAndNoneWhileBayTriggersAreOff) {
  cb::SceneObject& car = engine.activeScene()->create("TrafficCar");
  car.tag = "Car";
  car.add<cb::RigidBody>()->isKinematic = true;
  car.add<cb::BoxCollider>()->size = {1, 1, 1};
  // Five entries are one more than would park a bus, so a count of 4 shows that none was taken.
  for (int i = 0; i < 5; ++i) driveIn(car);
  EXPECT_EQ(bay->totalTriggers, 4);

  gm->turnofftrigger = true;
  for (int i = 0; i < 5; ++i) driveIn(*bus);
  EXPECT_EQ(bay->totalTriggers, 4);
  EXPECT_FALSE(rider->gettingOnCar);

  gm->turnofftrigger = false;
  // Entries made while the triggers were off are not made up for: the count goes from 4 to 3.
  driveIn(*bus);
  EXPECT_EQ(bay->totalTriggers, 3);
}

// Spots go to those bound for this bay, numbered among themselves and not by their place on board:
// riders 0, 2 and 3 get spots 0, 1 and 2, and the two bound elsewhere get none.
TEST_F(BayTest, AlightingNamesTheSpotsOfThoseLeavingHereInOnBoardOrder) {
  step(kFrame);  // the bay has started
  std::vector<cb::SceneObject*> spots;
  for (int i = 0; i < 3; ++i) {
    spots.push_back(&engine.activeScene()->create("WaitSpot" + std::to_string(i)));
    spots.back()->setPosition({100, 0, static_cast<float>(i)});
    bay->passengerPos.emplace_back(spots.back());
  }
  bay->parkingPos.emplace_back(&engine.activeScene()->create("ParkingSpot0"));
  // Makes this an alighting stop; the pick-up test leaves the flag at its default.
  bay->isLoadablePoint = false;
  const std::vector<std::string> bound = {"Elm Street", "Oak Road", "Elm Street", "Elm Street",
                                          "Oak Road"};
  std::vector<game::pasengerHandler*> riders;
  for (const auto& name : bound) {
    auto* p = engine.activeScene()->create("P").add<game::pasengerHandler>();
    p->unLoadBusStopName = name;
    gm->stopService.passengers.emplace_back(&p->object());
    riders.push_back(p);
  }
  bay->afterParking();

  EXPECT_EQ(riders[0]->busStopPoint.get(), spots[0]);
  EXPECT_EQ(riders[2]->busStopPoint.get(), spots[1]);
  EXPECT_EQ(riders[3]->busStopPoint.get(), spots[2]);
  EXPECT_EQ(riders[1]->busStopPoint.get(), nullptr);
  EXPECT_EQ(riders[4]->busStopPoint.get(), nullptr);
  EXPECT_EQ(game::ParkingController::servicing.get(), bay);
  EXPECT_FALSE(zone->enabled());
  // The service counts down the three leaving here: the first is on its way out from the doors
  // opening on, the next a second later.
  step(5.8);
  // The index is -1 for a rider already sent out and still 0 for one waiting its turn.
  EXPECT_EQ(riders[0]->currentWayPointIndex(), -1);
  EXPECT_EQ(riders[2]->currentWayPointIndex(), 0);
  // Three leave here and one is out, so two are left to count.
  EXPECT_EQ(gm->stopService.totalLoadablePassengers, 2);
}

TEST_F(BayTest, PickUpServiceTakesTheWaitingPassengersOnBoard) {
  bay->parkingPos.emplace_back(&engine.activeScene()->create("ParkingSpot0"));
  cb::SceneObject& a = engine.activeScene()->create("A");
  cb::SceneObject& b = engine.activeScene()->create("B");
  // Bare objects without a passenger handler: starting the service only has to put them on its
  // list, in the bay's order.
  bay->passengers = {&a, &b};
  bay->afterParking();
  ASSERT_EQ(gm->stopService.passengers.size(), 2u);
  EXPECT_EQ(gm->stopService.passengers[0].get(), &a);
  EXPECT_EQ(gm->stopService.passengers[1].get(), &b);
}

// The trip passengers' manager as a bay sees it.
class PickUpRecorder : public cb::Behaviour, public game::TripPassengersManager {
 public:
  // Kept in order, since the bay has to call OnEnable before Start.
  std::vector<std::string> calls;
  void OnEnable() override { calls.push_back("OnEnable"); }
  void Start() override { calls.push_back("Start"); }
};

// delayone() releases the body and switches the bay's object off whether or not a manager is
// registered; the manager is only asked when there is one.
TEST_F(BayTest, ReleasingTheBusGoesOnToTheTripManagersNextPickUpsWhereOneIsRegistered) {
  // No bus has parked in this test, so the bay is given the body it is to release.
  bay->player_rb = busBody;
  cb::LogCapture log;
  bay->delayone();  // none registered: the bay asks nothing
  EXPECT_FALSE(busBody->isKinematic);
  EXPECT_FALSE(bay->object().activeSelf());
  EXPECT_EQ(log.count("no operation"), 0);

  auto* manager = engine.activeScene()->create("PassengersManager").add<PickUpRecorder>();
  game::TripPassengersManager::registered = manager;
  bay->delayone();
  EXPECT_EQ(manager->calls, (std::vector<std::string>{"OnEnable", "Start"}));
  // The pointer is static and the manager belongs to this scene, so it is cleared before the scene
  // goes.
  game::TripPassengersManager::registered = nullptr;
}

// Three modes of two stops each; the bay sits on a child of the stop object.
TEST(StopModes, LevelStartKeepsOnlyTheSelectedModesStopsAndDisarmsTheirBays) {
  cb::Log::get().setEcho(false);
  game::GameManager::resetForTests();
  // Selects the second list of stops. It has to be set before the scene loads, because the handler
  // makes its choice at level start.
  game::GameManager::Instance()->currentSelectedBus = 1;
  cb::Engine engine;
  std::vector<cb::SceneObject*> stops[3];
  std::vector<game::ParkingController*> bays[3];
  std::vector<cb::BoxCollider*> zones[3];
  game::BusStopPassengersHandlerByMode* handler = nullptr;
  engine.registerScene("GamePlay", [&](cb::Scene& s) {
    for (int m = 0; m < 3; ++m)
      for (int i = 0; i < 2; ++i) {
        auto& stop = s.create("Stop" + std::to_string(m) + std::to_string(i));
        auto* bay = s.create("Bay", &stop).add<game::ParkingController>();
        auto* zone = s.create("Zone", &stop).add<cb::BoxCollider>();
        bay->colliders.emplace_back(zone);
        // Not the full count, so that the 4 expected below can only come from the handler's
        // disarming.
        bay->totalTriggers = 2;
        stops[m].push_back(&stop);
        bays[m].push_back(bay);
        zones[m].push_back(zone);
      }
    auto& o = s.create("Handler");
    handler = o.add<game::BusStopPassengersHandlerByMode>();
    for (auto* st : stops[0]) handler->busStopsMode1.emplace_back(st);
    for (auto* st : stops[1]) handler->busStopsMode2.emplace_back(st);
    for (auto* st : stops[2]) handler->busStopsMode3.emplace_back(st);
  });
  engine.loadSceneNow("GamePlay");

  for (int m : {0, 2})
    for (auto* st : stops[m]) EXPECT_FALSE(st->activeSelf()) << st->name;
  // Only the selected mode's bays are collected, in the order of its stops.
  ASSERT_EQ(handler->parkingControllers.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(stops[1][i]->activeSelf());
    EXPECT_EQ(handler->parkingControllers[i].get(), bays[1][i]);
    EXPECT_EQ(bays[1][i]->totalTriggers, 4);
    EXPECT_FALSE(zones[1][i]->enabled());
    EXPECT_TRUE(zones[0][i]->enabled());  // other modes' bays are left as they were
  }
}

TEST(StopsSetup, EveryCityStopGetsItsBayAndTheTaskStartsOnTheObjectivePanel) {
  cb::Log::get().setEcho(false);
  game::GameManager::resetForTests();
  game::GameManager::Instance()->currentSelectedBus = 0;
  cb::Engine engine;
  cb::PhysicsSystem physics{engine};
  // The scene builder fills these through references and the checks read them afterwards, so they
  // live outside it.
  game::CityObjects city;
  game::HudObjects hud;
  game::StopsObjects made;
  engine.registerScene("GamePlay", [&](cb::Scene& s) {
    game::buildCity(s, game::makeCityPlan(7), city);
    hud = game::buildHud(s, {.mapCameras = false});
    made = game::setUpStops(s, city, hud, nullptr);
  });
  engine.loadSceneNow("GamePlay");
  engine.runFrame(kFrame);

  for (int m = 0; m < 3; ++m) {
    ASSERT_EQ(made.bays[m].size(), city.stops[m].size());
    for (std::size_t i = 0; i < city.stops[m].size(); ++i) {
      const auto& stop = city.stops[m][i];
      game::ParkingController* bay = made.bays[m][i].get();
      ASSERT_NE(bay, nullptr);
      EXPECT_EQ(bay->NameThisPoint, stop.name);
      EXPECT_EQ(bay->colliders.size(), 4u);
      EXPECT_EQ(bay->parkingPos.size(), 3u);
      EXPECT_EQ(bay->passengerPos.size(), stop.waitSpots.size());
      for (const auto& zone : stop.bayZones)
        EXPECT_EQ(zone->get<game::ParkingTriggerHandler>()->parkingCon.get(), bay);
      // Only other modes' stops must all be off; which stops of mode 0 stay on depends on the
      // task, as checked below.
      if (m != 0) {
        EXPECT_FALSE(stop.root->activeSelf()) << stop.name;
      }
    }
  }
  game::TaskController* task = made.taskController.get();
  EXPECT_EQ(task->busStopProfiles.size(), 10u);
  EXPECT_EQ(task->busStopWithDistances.size(), city.stops[0].size());
  EXPECT_EQ(static_cast<int>(task->totalInstantiatePassengers.size()),
            task->currentProfile.Passengers);
  const auto& p = task->currentProfile;
  // The task's list has its stops in use first: with 1 pick-up and 2 drops, entries 0 to 2 stay on
  // and the rest are off.
  for (std::size_t i = 0; i < task->busStopWithDistances.size(); ++i)
    EXPECT_EQ(task->busStopWithDistances[i].busStop->activeSelf(),
              static_cast<int>(i) < p.pickUpStops + p.dropStops);
  EXPECT_TRUE(hud.objectivePnl->activeSelf());

  // Until the objective is accepted the task only shows its panel. The click starts the task and
  // its timer and arms the first stop's zones.
  hud.objectiveAcceptBtn->click();
  EXPECT_TRUE(task->taskRunning);
  EXPECT_TRUE(hud.timerPnl->activeSelf());
  EXPECT_TRUE(task->busStopWithDistances[0].parkingControl->colliders[0]->enabled());  // the first
                                                                                       // stop armed
}

}  // namespace
