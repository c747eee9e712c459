/*
 * Runs the bus stop service through whole stops in a small hand-built scene and checks doors,
 * seats, passengers and task calls at set moments. The fixture's constructor only registers the
 * scene; load() builds it and fills the raw pointers, so a test has to load before it uses them. A
 * stop starts with afterParking() on the bay or with the controller's named operation, and runTo()
 * then moves the clock to just before or after an expected event. Task and route line are
 * recorders, so the order of the service's calls can be compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/anim/animator_system.hpp"
#include "engine/core/core.hpp"
#include "engine/physics/physics.hpp"
#include "game/level/bus_inner_way_points.hpp"
#include "game/level/bus_seat_handler.hpp"
#include "game/level/parking_controller.hpp"
#include "game/level/pasenger_handler.hpp"
#include "game/play/bus_stop_task.hpp"
#include "game/play/game_play_controller.hpp"
#include "game/scenes/buses/bus_parts.hpp"
#include "game/state/game_manager.hpp"

namespace {

// Checks just before or after an event keep 0.1 s, six of these frames, away from it, so that
// rounding to whole frames can't tip them.
constexpr double kFrame = 1.0 / 60;

// Stands in for the task controller: records what the stop service asks of the task.
class TaskRecorder : public cb::Behaviour, public game::BusStopTask {
 public:
  std::vector<std::string> calls;
  void nextBusStopFotPathMakerTarget() override { calls.push_back("next"); }
  void resetTaskValues() override { calls.push_back("reset"); }
  void AfterCompleteTask() override { calls.push_back("complete"); }
  void taskTimerStatus(bool on) override { calls.push_back(on ? "timer on" : "timer off"); }
  int count(const std::string& c) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), c));
  }
};

class RecordingRouteLine : public game::RouteLine {
 public:
  bool shown = true;
  cb::SceneObject* target = nullptr;
  void PathStatus(bool on) override { shown = on; }
  void setTarget(cb::SceneObject* t) override { target = t; }
  std::vector<glm::vec3> wayPoints() const override { return {}; }
};

// A bus at the origin with two doors, `seatCount` seats and a path of three points in; a bay at
// x = 10 with its parking spot and four waiting spots; passengers made on demand.
class StopServiceTest : public ::testing::Test {
 protected:
  // Stays ahead of the two systems: members are built in the order of declaration, and both take a
  // reference to the engine.
  cb::Engine engine;
  cb::PhysicsSystem physics{engine};
  cb::AnimatorSystem animators{engine};
  game::GamePlayController* gm = nullptr;
  TaskRecorder* task = nullptr;
  RecordingRouteLine* route = nullptr;
  cb::SceneObject* bus = nullptr;
  cb::RigidBody* body = nullptr;
  std::vector<cb::Animator*> doors;
  game::BusSeatHandler* seats = nullptr;
  game::BusInnerWayPoints* path = nullptr;
  game::ParkingController* bay = nullptr;
  cb::SceneObject* spot = nullptr;
  // build() reads this while the scene loads, so it has to be set before loading, as load() does.
  int seatCount = 4;

  StopServiceTest() {
    cb::Log::get().setEcho(false);
    game::GameManager::resetForTests();
    engine.registerScene("GamePlay", [this](cb::Scene& s) { build(s); });
  }

  void load(int seatsOnBus = 4) {
    seatCount = seatsOnBus;
    engine.loadSceneNow("GamePlay");
  }

  void build(cb::Scene& s) {
    auto& g = s.create("GamePlayController");
    gm = g.add<game::GamePlayController>();
    route = g.add<RecordingRouteLine>();
    gm->mapPathMaker = route;
    task = s.create("Task").add<TaskRecorder>();
    gm->taskController = task;

    bus = &s.create("Bus");
    body = bus->add<cb::RigidBody>();
    // The scene has no ground, and the tests compare the bus's position exactly, so it must not
    // fall.
    body->useGravity = false;
    bus->add<cb::BoxCollider>()->size = {2, 2, 10};
    gm->currentPlayer = bus;
    // A test may load more than once. Without this the list would keep animators of the earlier
    // scene, and doorsAre() would read them too.
    doors.clear();
    for (const char* name : {"FrontDoor", "MiddleDoor"}) {
      auto& hinge = s.create(name, bus);
      s.create("Panel", &hinge);
      doors.push_back(hinge.add<cb::Animator>(game::busDoorController()));
    }
    seats = bus->add<game::BusSeatHandler>();
    for (int i = 0; i < seatCount; ++i) {
      auto& seat = s.create("Seat" + std::to_string(i), bus);
      seat.setLocalPosition({-0.5f, 0.5f, 3.0f - i});
      seats->seats.push_back({&seat, false});
    }
    path = bus->add<game::BusInnerWayPoints>();
    // The path comes in at the side of the bus (x = 1 is the face of its collider), goes to the
    // middle, then back along it to z = 2.
    for (glm::vec3 at : {glm::vec3(1, 0, 4), glm::vec3(0, 0, 4), glm::vec3(0, 0, 2)}) {
      auto& p = s.create("InnerWayPoint", bus);
      p.setLocalPosition(at);
      path->wayPoints.emplace_back(&p);
    }
    gm->busSeatHandler = seats;

    auto& stop = s.create("Stop A");
    stop.setPosition({10, 0, 0});
    bay = stop.add<game::ParkingController>();
    bay->NameThisPoint = "A";
    spot = &s.create("ParkingSpot0", &stop);
    // The stop stands at x = 10 unturned, so the bus is expected at (10, 0, 5).
    spot->setLocalPosition({0, 0, 5});
    spot->setLocalEulerAngles({0, 90, 0});
    bay->parkingPos.emplace_back(spot);
    for (int k = 0; k < 4; ++k) {
      auto& wait = s.create("Wait" + std::to_string(k), &stop);
      wait.setLocalPosition({3, 0, static_cast<float>(k)});
      bay->passengerPos.emplace_back(&wait);
    }
  }

  game::pasengerHandler* passenger(glm::vec3 at = {}, std::string dropStop = "") {
    auto& o = engine.activeScene()->create("Passenger");
    o.setPosition(at);
    auto* p = o.add<game::pasengerHandler>();
    p->unLoadBusStopName = std::move(dropStop);
    return p;
  }

  // A passenger already in its seat, as boarding leaves it.
  game::pasengerHandler* seated(const std::string& dropStop) {
    // The order of these calls is the order on board, since each passenger goes to the end of the
    // service's list.
    auto* p = passenger({}, dropStop);
    p->assignWayPoints({});
    p->passengerSittingOnSeat(seats->seats);
    gm->stopService.passengers.emplace_back(&p->object());
    return p;
  }

  void run(double seconds) { engine.advance(seconds, kFrame); }
  // Runs to `t` seconds after the start of the test's sequence.
  double now = 0;
  // Takes an absolute time and advances only by the difference, so the times within one sequence
  // must not go backwards.
  void runTo(double t) {
    run(t - now);
    now = t;
  }

  // True only when every door is in the state; with no doors it is true as well, so it means
  // something only after load().
  bool doorsAre(std::string_view state) const {
    return std::all_of(doors.begin(), doors.end(),
                       [&](cb::Animator* a) { return a->currentStateInfo().isName(state); });
  }
  // Shutting takes time, and the checks come a moment after it begins, so "closing" counts too.
  // Both doors must be in the same one of the two states.
  bool doorsShut() const { return doorsAre("closed") || doorsAre("closing"); }
};

// Walking speed has to grow with the distance: 1 m and 4 m must both take about a second, give or
// take six frames.
TEST_F(StopServiceTest, EachSegmentTakesAboutOneSecondWhateverItsLength) {
  load();
  for (float length : {1.0f, 4.0f}) {
    SCOPED_TRACE(length);
    auto* p = passenger();
    // A small radius, because arrival counts from its edge: 0.05 is 5 % of the 1 m segment but
    // only 1.25 % of the 4 m one.
    p->dist = 0.05f;
    auto& wp = engine.activeScene()->create("Far");
    wp.setPosition({length, 0, 0});
    p->assignWayPoints({&wp});
    double t = 0;
    // The limit of 3 s turns a walker that never arrives into a failed check instead of an endless
    // loop.
    while (p->currentWayPointIndex() == 0 && t < 3) {
      run(kFrame);
      t += kFrame;
    }
    EXPECT_NEAR(t, 1.0, 0.1);
  }
}

// The two arrival tests differ at the boundary: a waypoint needs a distance below `dist`, while a
// waiting spot accepts one equal to it.
TEST_F(StopServiceTest, AWaypointAtExactlyTheRadiusIsNotReachedButTheWaitingSpotIs) {
  load();
  auto* walker = passenger();
  // One half is exact in binary floating point, so distance and radius compare as truly equal.
  walker->dist = 0.5f;
  walker->moveSpeed = 0;  // stands still, so the distance stays exactly the radius
  auto& wp = engine.activeScene()->create("Point");
  wp.setPosition({0.5f, 0, 0});
  walker->assignWayPoints({&wp});
  run(0.5);
  EXPECT_EQ(walker->currentWayPointIndex(), 0);
  EXPECT_TRUE(walker->isMoveAble);

  auto* arriving = passenger();
  arriving->dist = 0.5f;
  arriving->moveSpeed = 0;
  auto& waitSpot = engine.activeScene()->create("WaitSpot");
  waitSpot.setPosition({0, 0, 0.5f});
  arriving->busStopPoint = &waitSpot;
  arriving->moveTowardBusStopPoint = true;
  // Starts at 3 so that the one arrival counted here leaves 2 and the countdown stays above zero.
  gm->stopService.totalLoadablePassengers = 3;
  run(kFrame);
  EXPECT_FALSE(arriving->moveTowardBusStopPoint);
  EXPECT_EQ(arriving->object().parent(), &waitSpot);
  EXPECT_EQ(gm->stopService.totalLoadablePassengers, 2);
}

// Seats are handed out in order, passenger i to seat i. The fifth finds none: it stops where it
// stands, without a parent, and leaves the countdown alone.
TEST_F(StopServiceTest, WithoutWaypointsPassengersTakeSeatsAtOnceAndOneTooManyIsNotCounted) {
  load(4);
  gm->stopService.totalLoadablePassengers = 10;
  std::vector<game::pasengerHandler*> five;
  for (int i = 0; i < 5; ++i) {
    five.push_back(passenger({0, 0, static_cast<float>(i)}));
    five.back()->assignWayPoints({});
  }
  run(kFrame);
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(five[i]->isSitOnSeat);
    EXPECT_EQ(five[i]->object().parent(), seats->seats[i].seatTrans.get());
    EXPECT_TRUE(seats->seats[i].isUse);
  }
  EXPECT_FALSE(five[4]->isSitOnSeat);
  EXPECT_FALSE(five[4]->isMoveAble);
  EXPECT_EQ(five[4]->object().parent(), nullptr);
  EXPECT_EQ(five[4]->object().position(), glm::vec3(0, 0, 4));
  // 10 less the four who sat down; the fifth would have made it 5.
  EXPECT_EQ(gm->stopService.totalLoadablePassengers, 6);
  EXPECT_FALSE(gm->checkSeatsAvailable());
}

TEST_F(StopServiceTest, BoardingThreeOpensAt5500msEndsAtTheThirdCallAndGuidesOnOnce) {
  load(4);
  std::vector<game::pasengerHandler*> riders;
  for (int i = 0; i < 3; ++i) {
    riders.push_back(passenger({13, 0, static_cast<float>(i)}));
    bay->passengers.emplace_back(&riders.back()->object());
  }
  bay->afterParking();
  ASSERT_EQ(gm->stopService.passengers.size(), 3u);
  runTo(kFrame);
  EXPECT_EQ(bus->position(), spot->position());
  runTo(5.4);
  EXPECT_TRUE(doorsAre("closed"));
  EXPECT_FALSE(riders[0]->isMoveAble);
  runTo(5.6);
  EXPECT_TRUE(doorsAre("open"));
  EXPECT_TRUE(riders[0]->isMoveAble);
  EXPECT_FALSE(riders[1]->isMoveAble);
  // Two calls made, at 5.5 and 6.5, so 3 - 2 = 1 is left and the task has heard nothing yet.
  runTo(7.4);
  EXPECT_EQ(gm->stopService.totalLoadablePassengers, 1);
  EXPECT_TRUE(task->calls.empty());
  runTo(7.6);
  EXPECT_EQ(gm->stopService.totalLoadablePassengers, 0);
  EXPECT_TRUE(doorsShut());
  EXPECT_FALSE(body->isKinematic);
  EXPECT_EQ(task->calls, (std::vector<std::string>{"next", "timer on"}));
  // The passengers' own reports after sitting down change nothing more.
  runTo(14);
  for (auto* r : riders) EXPECT_TRUE(r->isSitOnSeat);
  // Sitting down also counts, as the test without waypoints shows, but at zero it must not end the
  // stop a second time.
  EXPECT_EQ(task->count("next"), 1);
  EXPECT_TRUE(gm->checkSeatsAvailable());
}

// Two things happen at different times: the stop ends when the last passenger bound here starts
// out, while the list of those on board changes only after every passenger's step.
TEST_F(StopServiceTest, AlightingLetsOutThoseBoundHereAndRemovesThemAfterTheirSteps) {
  struct Case {
    std::vector<std::string> bound;
    std::vector<double> outAt;  // when each passenger bound to "A" has started out
    std::size_t remaining;
    bool completes;
  };
  // Steps follow the order on board from 5.5 s. With A, B, A, B the two leaving are first and
  // third, so they are out at 5.5 and 7.5 and checked 0.1 s later; with A, A it is 5.5 and 6.5.
  const std::vector<Case> cases = {
      {{"A", "B", "A", "B"}, {5.6, 7.6}, 2, false},
      {{"A", "A"}, {5.6, 6.6}, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bound.size());
    load(4);
    // Each case loads a fresh scene, so its sequence starts again from zero.
    now = 0;
    std::vector<game::pasengerHandler*> onBoard;
    for (const auto& name : c.bound) onBoard.push_back(seated(name));
    bay->isLoadablePoint = false;
    bay->afterParking();
    EXPECT_EQ(task->calls, std::vector<std::string>{"timer off"});
    runTo(0.6);
    EXPECT_TRUE(body->isKinematic);
    EXPECT_EQ(bus->position(), spot->position());

    std::vector<game::pasengerHandler*> leaving;
    for (auto* p : onBoard)
      if (p->unLoadBusStopName == "A") leaving.push_back(p);
    runTo(5.4);
    EXPECT_TRUE(leaving[0]->isSitOnSeat);
    for (std::size_t k = 0; k < leaving.size(); ++k) {
      runTo(c.outAt[k]);
      EXPECT_FALSE(leaving[k]->isSitOnSeat);
      EXPECT_NE(leaving[k]->busStopPoint.get(), nullptr);
    }
    // The countdown ends the stop at the last one out; the list changes after every step.
    EXPECT_TRUE(doorsShut());
    EXPECT_FALSE(body->isKinematic);
    EXPECT_EQ(task->count("next"), 1);
    EXPECT_EQ(task->count("timer on"), 1);
    // The list changes at 5.5 s plus one second per passenger on board: 9.5 for four, 7.5 for two.
    // It is checked on both sides of that moment.
    runTo(5.5 + static_cast<double>(c.bound.size()) - 0.1);
    EXPECT_EQ(gm->stopService.passengers.size(), c.bound.size());
    runTo(5.5 + static_cast<double>(c.bound.size()) + 0.1);
    EXPECT_EQ(gm->stopService.passengers.size(), c.remaining);
    EXPECT_EQ(task->count("complete"), c.completes ? 1 : 0);
    EXPECT_EQ(task->count("reset"), c.completes ? 1 : 0);
    EXPECT_EQ(route->shown, !c.completes);
    // Seats are all free only when nobody stays on board, which is also when the task completes.
    EXPECT_EQ(
        std::none_of(seats->seats.begin(), seats->seats.end(), [](auto& s) { return s.isUse; }),
        c.completes);
    // Those who left walk to their waiting spots; those who stay keep their seats.
    runTo(20);
    for (auto* p : leaving) EXPECT_EQ(p->object().parent(), p->busStopPoint.get());
    for (auto* p : onBoard) {
      if (p->unLoadBusStopName != "A") {
        EXPECT_TRUE(p->isSitOnSeat);
      }
    }
    // Checked again after the walk, because reaching a waiting spot reports to the service too and
    // must not end the stop or complete the task twice.
    EXPECT_EQ(task->count("complete"), c.completes ? 1 : 0);
    EXPECT_EQ(task->count("next"), 1);
  }
}

// With nobody to let out, no departure can end the stop, so it runs through all four steps and
// ends at 5.5 + 4 = 9.5 s.
TEST_F(StopServiceTest, ADropStopWithNobodyBoundEndsAfterEveryPassengersStep) {
  load(4);
  for (int i = 0; i < 4; ++i) seated("B");
  bay->isLoadablePoint = false;
  bay->afterParking();
  runTo(5.6);
  EXPECT_TRUE(doorsAre("open"));
  runTo(9.4);
  EXPECT_TRUE(doorsAre("open"));
  EXPECT_EQ(task->calls, std::vector<std::string>{"timer off"});
  runTo(9.6);
  EXPECT_TRUE(doorsShut());
  EXPECT_FALSE(body->isKinematic);
  EXPECT_EQ(task->calls, (std::vector<std::string>{"timer off", "next", "timer on"}));
  EXPECT_EQ(gm->stopService.passengers.size(), 4u);
}

// Started by stop name, the service has no bay to take a parking spot from, so the bus must stay
// at x = -20. The countdown starts at 2, for the two of three passengers bound for A.
TEST_F(StopServiceTest,
       ByNameAStopIsServedWhereTheBusStandsAndAnAlightingStopCountsThoseBoundThere) {
  load(4);
  bus->setPosition({-20, 0, 0});
  auto& far = engine.activeScene()->create("FarSpot");
  far.setPosition({100, 0, 0});
  // No bay hands out waiting spots here, so each passenger is given one by hand.
  for (const char* stop : {"A", "B", "A"}) seated(stop)->busStopPoint = &far;
  ASSERT_TRUE(cb::callOperation(*gm, "afterParkingIsUnLoadableWork", std::string("A")));
  // Two bound for A: the first one out, then its arrival a second later, ends the stop.
  runTo(6.0);
  EXPECT_EQ(gm->stopService.totalLoadablePassengers, 1);
  EXPECT_EQ(task->calls, std::vector<std::string>{"timer off"});
  runTo(9);
  // Three steps end at 8.5 s, and only the passenger bound for B is left.
  EXPECT_EQ(gm->stopService.passengers.size(), 1u);
  EXPECT_EQ(task->calls, (std::vector<std::string>{"timer off", "next", "timer on"}));
  EXPECT_EQ(bus->position(), glm::vec3(-20, 0, 0));
}

// One free seat is enough. A bus without seats, or no seat handler at all, counts as having none
// available.
TEST_F(StopServiceTest, ASeatIsAvailableWhileAnyIsFree) {
  load(0);
  struct Case {
    std::vector<bool> inUse;
    bool available;
  };
  const std::vector<Case> cases = {{{true, false, true}, true}, {{true, true}, false}, {{}, false}};
  for (const auto& c : cases) {
    seats->seats.clear();
    for (bool used : c.inUse) seats->seats.push_back({nullptr, used});
    EXPECT_EQ(gm->checkSeatsAvailable(), c.available) << c.inUse.size() << " seats";
  }
  gm->busSeatHandler = nullptr;
  EXPECT_FALSE(gm->checkSeatsAvailable());
}

}  // namespace
