/*
 * Tests the task controller on a row of simple stops: how each mode orders them, how passengers
 * are shared out, where the route line leads, and what the timer, fines, coins and stored progress
 * do. start() stores the mode, corner counts and profile and then loads the scene, whose build()
 * reads them, so profile fields must be set before it. The task doesn't build itself at level
 * start; each test calls the steps it needs. Paths come from a table of corner counts, which makes
 * the expected order easy to work out, and settings go to a scratch database.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/physics/physics.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/ui/ui.hpp"
#include "game/level/bus_stop_passengers_handler_by_mode.hpp"
#include "game/level/parking_controller.hpp"
#include "game/level/pasenger_handler.hpp"
#include "game/level/task_controller.hpp"
#include "game/play/game_play_controller.hpp"
#include "game/state/game_manager.hpp"
#include "tests/packages/temp_dir.hpp"

namespace {

constexpr double kFrame = 1.0 / 60;

class RecordingRouteLine : public game::RouteLine {
 public:
  // Keeps each target given, in order, so a test can check the whole way the bus is led.
  std::vector<cb::SceneObject*> targets;
  void PathStatus(bool) override {}
  void setTarget(cb::SceneObject* t) override { targets.push_back(t); }
  std::vector<glm::vec3> wayPoints() const override { return {}; }
};

// A mode's stops "S0".."Sn" at x = 10 i, each with its bay, three parking spots and four waiting
// spots; the bus at the origin; the task's path query answers with the configured corner count
// for each stop (0 corners: no path).
class TaskTest : public ::testing::Test {
 protected:
  // Directory, store and engine are declared in this order because they are destroyed in reverse:
  // the database closes before its directory goes.
  cb::test::ScratchDir dir;
  std::unique_ptr<cb::SettingsStore> store = cb::SettingsStore::open(dir.path() / "settings.db");
  cb::Engine engine;
  game::GamePlayController* gm = nullptr;
  RecordingRouteLine* route = nullptr;
  game::TaskController* task = nullptr;
  std::vector<cb::SceneObject*> stops;
  std::vector<game::ParkingController*> bays;
  cb::SceneObject *failPnl = nullptr, *completePnl = nullptr, *losePnl = nullptr,
                  *timerPnl = nullptr;
  cb::ui::Text *timerText = nullptr, *valuesTxt = nullptr, *pickTxt = nullptr, *dropTxt = nullptr,
               *timeTxt = nullptr;
  cb::ui::Button* skip = nullptr;
  // Entry i belongs to stop "S" + i, and its size sets how many stops build() makes.
  std::vector<int> corners;
  game::BusStopProfiles profile;
  // Counts scene builds, so a test can tell whether an action reloaded the level.
  int loads = 0;

  TaskTest() {
    cb::Log::get().setEcho(false);
    cb::SettingsStore::setCurrent(store.get());
    game::GameManager::resetForTests();
    engine.registerScene("GamePlay", [this](cb::Scene& s) {
      ++loads;
      build(s);
    });
  }
  // Clears the global pointer before the store member is destroyed, as this body runs first.
  ~TaskTest() override { cb::SettingsStore::setCurrent(nullptr); }

  void start(int mode, std::vector<int> stopCorners, int P, int D) {
    game::GameManager::Instance()->currentSelectedBus = mode;
    corners = std::move(stopCorners);
    profile.pickUpStops = P;
    profile.dropStops = D;
    // Zero means not set: the defaults are 6 passengers and 120 s. Values a test has put in the
    // profile are kept, and the defaults stay in it for a later start().
    if (profile.Passengers == 0) profile.Passengers = 6;
    if (profile.totalTime == 0) profile.totalTime = 120;
    engine.loadSceneNow("GamePlay");
  }

  void build(cb::Scene& s) {
    // Some tests start several times, and pointers from an earlier scene must not stay in the
    // lists.
    stops.clear();
    bays.clear();
    auto& g = s.create("GamePlayController");
    gm = g.add<game::GamePlayController>();
    route = g.add<RecordingRouteLine>();
    gm->mapPathMaker = route;
    gm->currentPlayer = &s.create("Bus");
    auto panel = [&](const char* name) {
      auto& o = s.create(name);
      // Panels start switched off, so an active one was opened by the task or by the test.
      o.setActive(false);
      return &o;
    };
    failPnl = panel("Fail");
    completePnl = panel("Complete");
    losePnl = panel("Lose");
    timerPnl = panel("Timer");
    gm->losePnl = losePnl;
    auto text = [&](const char* name) { return s.create(name).add<cb::ui::Text>(); };
    timerText = text("TimerText");
    valuesTxt = text("Values");
    pickTxt = text("Pick");
    dropTxt = text("Drop");
    timeTxt = text("Time");
    skip = s.create("Skip").add<cb::ui::Button>();

    auto* handler = s.create("Handler").add<game::BusStopPassengersHandlerByMode>();
    // Keyed by the stop's x. The float keys match exactly because both sides come from the same
    // 10.0f * i; a query for another x would throw in at().
    std::map<float, int> cornersAt;
    for (int i = 0; i < static_cast<int>(corners.size()); ++i) {
      auto& stop = s.create("Stop S" + std::to_string(i));
      stop.setPosition({10.0f * i, 0, 0});
      auto* bay = stop.add<game::ParkingController>();
      bay->NameThisPoint = "S" + std::to_string(i);
      for (int k = 0; k < 3; ++k) bay->parkingPos.emplace_back(&s.create("Park", &stop));
      for (int k = 0; k < 4; ++k) bay->passengerPos.emplace_back(&s.create("Wait", &stop));
      stops.push_back(&stop);
      bays.push_back(bay);
      cornersAt[10.0f * i] = corners[i];
    }
    const int mode = game::GameManager::Instance()->currentSelectedBus;
    auto& array = mode == 0   ? handler->busStopsMode1
                  : mode == 1 ? handler->busStopsMode2
                              : handler->busStopsMode3;
    for (auto* st : stops) array.emplace_back(st);

    task = s.create("Task").add<game::TaskController>();
    task->buildTaskAtStart = false;
    // The three modes get the same profile, so one start() serves whichever mode is selected.
    task->busStopProfiles = task->busStopProfilesMode2 = task->busStopProfilesMode3 = {profile};
    task->taskfailPnl = failPnl;
    task->taskCompletePnl = completePnl;
    task->timerPnl = timerPnl;
    task->timerText = timerText;
    task->taskCompleteValuesTxt = valuesTxt;
    task->pickUpPlaces = pickTxt;
    task->dropPlaces = dropTxt;
    task->totalTimeTxt = timeTxt;
    task->skipbutton = skip;
    // The table is captured by copy, as it is a local of build() and the task calls this after
    // build() has returned.
    task->findPath = [cornersAt](const glm::vec3&, const glm::vec3& to) {
      cb::NavPath path;
      int n = cornersAt.at(to.x);
      if (n > 0) {
        path.status = cb::NavPathStatus::Complete;
        // The corners all lie at the origin, so only their number can tell one path from another.
        path.corners.assign(static_cast<std::size_t>(n), glm::vec3(0));
      }
      return path;
    };
  }

  std::vector<std::string> order() const {
    std::vector<std::string> names;
    for (auto& e : task->busStopWithDistances) names.push_back(e.name);
    return names;
  }
  // Returns a set, so a test states which stops are off without caring about their order.
  std::set<std::string> switchedOff() const {
    std::set<std::string> off;
    for (auto* st : stops)
      if (!st->activeSelf()) off.insert(st->get<game::ParkingController>()->NameThisPoint);
    return off;
  }
};

// Modes 0 and 2 sort by corner count and switch off what lies beyond the first P + D entries; mode
// 2 rearranges the sorted list first. Only mode 2 fills in the place names here.
TEST_F(TaskTest, StopsAreOrderedAndSwitchedOffByTheModesRule) {
  struct Case {
    const char* what;
    int mode;
    std::vector<int> corners;
    int P, D;
    std::vector<std::string> order;
    std::set<std::string> off;
    std::string pick, drop, time;
  };
  // In the last case the counts sort to S1, S3, S5, S0, S4, S2. The first two stay as pick-ups,
  // the two farthest, S4 and S2, move up behind them in the same order, and S5 and S0 fall to the
  // end and are switched off. In the second case S1 has no path and still sorts first, so S0 is
  // the one left over.
  const std::vector<Case> cases = {
      {"mode 0: nearest first, ties in array order",
       0,
       {5, 3, 3, 8},
       1,
       2,
       {"S1", "S2", "S0", "S3"},
       {"S3"},
       "",
       "",
       "120 S"},
      {"mode 0: an unreachable stop comes first",
       0,
       {5, 0, 2},
       1,
       1,
       {"S1", "S2", "S0"},
       {"S0"},
       "",
       "",
       "120 S"},
      {"mode 2: the farthest drop stops move up behind the pick-ups",
       2,
       {4, 1, 6, 2, 5, 3},
       2,
       2,
       {"S1", "S3", "S4", "S2", "S5", "S0"},
       {"S5", "S0"},
       "S1, S3",
       "S4, S2",
       "120 S"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start(c.mode, c.corners, c.P, c.D);
    task->setAllDistances();
    EXPECT_EQ(order(), c.order);
    EXPECT_EQ(switchedOff(), c.off);
    EXPECT_EQ(pickTxt->text, c.pick);
    EXPECT_EQ(dropTxt->text, c.drop);
    EXPECT_EQ(timeTxt->text, c.time);
  }
}

// The first five stops are shuffled and the last keeps its place as the drop stop. The pick-ups
// are the first two of the shuffled ones, and those between them and the last stop are switched
// off.
TEST_F(TaskTest, ModeOneShufflesEveryBuildButEndsAtTheLastStopAndGuidesThroughThePickUpsToIt) {
  start(1, {0, 0, 0, 0, 0, 0}, 2, 1);
  std::set<std::vector<std::string>> seen;
  for (int build = 0; build < 8; ++build) {
    // The previous build switched three stops off; turning them all on again shows what this build
    // does by itself.
    for (auto* st : stops) st->setActive(true);
    task->setAllDistances();
    auto names = order();
    ASSERT_EQ(names.size(), 6u);
    EXPECT_EQ(names.back(), "S5");
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end() - 1),
              (std::set<std::string>{"S0", "S1", "S2", "S3", "S4"}));
    EXPECT_EQ(switchedOff(), (std::set<std::string>{names[2], names[3], names[4]}));
    EXPECT_EQ(pickTxt->text, names[0] + ", " + names[1]);
    EXPECT_EQ(dropTxt->text, "S5");
    // Mode 1 writes the bare number, while modes 0 and 2 add " S".
    EXPECT_EQ(timeTxt->text, "120");
    seen.insert(names);
  }
  // Five stops have 120 orders, so with a fair shuffle eight equal builds in a row are next to
  // impossible.
  EXPECT_GT(seen.size(), 1u);

  task->resetTriggerOfUsableBusStops();
  auto& list = task->busStopWithDistances;
  EXPECT_TRUE(list[0].parkingControl->isLoadablePoint);
  EXPECT_TRUE(list[1].parkingControl->isLoadablePoint);
  // Set wrong on purpose: the second reset has to turn the drop stop back to alighting, not merely
  // leave it as it was.
  list[5].parkingControl->isLoadablePoint = true;
  task->resetTriggerOfUsableBusStops();
  EXPECT_FALSE(list[5].parkingControl->isLoadablePoint);

  // Accepting the objective aims at the first pick-up. Each later call moves on one stop, jumps
  // from the second pick-up over the switched-off entries to the last, and then stays there.
  task->objectiveSelectBtnAction();
  task->nextBusStopFotPathMakerTarget();
  task->nextBusStopFotPathMakerTarget();
  task->nextBusStopFotPathMakerTarget();
  std::vector<cb::SceneObject*> expected = {
      &list[0].parkingControl->object(), &list[1].parkingControl->object(),
      &list[5].parkingControl->object(), &list[5].parkingControl->object()};
  EXPECT_EQ(route->targets, expected);
}

// A task's start clears the task's fines; the level's count of each kind goes on.
TEST_F(TaskTest, ATasksStartClearsItsFinesButNotTheLevels) {
  start(2, {1, 2, 3}, 1, 1);
  task->buildTask();
  gm->playerHitWithTrafficCar();
  gm->playerTrafficLightChallan();
  gm->playerTrafficLightChallan();
  // Opening the panel and accepting the objective each clear the task's fines; the hit between
  // them shows that the second does so by itself.
  task->OpenObjectivePanel();
  EXPECT_EQ(gm->totalFine + gm->totalFineChallan, 0);
  gm->playerHitWithTrafficCar();
  task->objectiveSelectBtnAction();
  EXPECT_EQ(gm->totalFine + gm->totalFineChallan, 0);
  // Two hits make 20, and so do the two traffic light challans; neither clearing touches these
  // sums.
  EXPECT_EQ(gm->levelFine, 20);
  EXPECT_EQ(gm->levelFineChallan, 20);
}

// A bay asks the task whether the stop belongs to it. That holds from accepting the objective
// until it is declined.
TEST_F(TaskTest, AnArmedTaskStopStartsTheStopServiceAndMoveToLocationUsesTheBusesOwnSpot) {
  start(2, {1, 2, 3}, 1, 1);
  task->buildTask();
  task->objectiveSelectBtnAction();
  game::ParkingController* first = task->busStopWithDistances[0].parkingControl.get();
  EXPECT_TRUE(task->runsStop(first));
  ASSERT_EQ(first->passengers.size(), 6u);  // every passenger waits at the one pick-up stop
  // Called directly, because this fixture has no physics and so no zones to drive through.
  first->parked(gm->currentPlayer.get());
  EXPECT_EQ(gm->stopService.passengers.size(), 6u);
  EXPECT_EQ(game::ParkingController::servicing.get(), first);

  task->moveToLocation();
  EXPECT_EQ(gm->currentPlayer->position(), first->parkingPos[2]->position());

  task->objectiveDeclineBtnAction();
  EXPECT_FALSE(task->runsStop(first));
}

// The drop stops differ by mode: those right after the pick-ups in mode 0, the last stop in mode
// 1, the farthest ones in mode 2. Passengers are shared in equal blocks, in the order they were
// made.
TEST_F(TaskTest, BuildingTheTaskWaitsEveryPassengerAtAPickUpBoundForOneOfTheModesDropStops) {
  struct Case {
    int mode;
    std::vector<int> corners;
    int P, D;
    std::vector<std::string> bound;  // each passenger's drop stop, in the order they were made
    std::vector<std::string> drops;  // the bays marked as drop stops
  };
  const std::vector<Case> cases = {
      {0, {1, 2, 3, 4, 5}, 1, 2, {"S1", "S1", "S1", "S2", "S2", "S2"}, {"S1", "S2"}},
      {1, {0, 0, 0, 0, 0}, 2, 1, {"S4", "S4", "S4", "S4", "S4", "S4"}, {"S4"}},
      {2, {1, 2, 3, 4, 5}, 1, 2, {"S3", "S3", "S3", "S4", "S4", "S4"}, {"S3", "S4"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    start(c.mode, c.corners, c.P, c.D);
    task->buildTask();
    std::vector<std::string> bound;
    std::set<std::string> waitingAt;
    for (auto& p : task->totalInstantiatePassengers) {
      bound.push_back(p->unLoadBusStopName);
      waitingAt.insert(p->passengerStopName);
    }
    EXPECT_EQ(bound, c.bound);
    std::set<std::string> pickUps, drops;
    for (int i = 0; i < c.P; ++i) pickUps.insert(task->busStopWithDistances[i].name);
    // Compared as sets, so every pick-up needs at least one passenger and nobody may wait anywhere
    // else.
    EXPECT_EQ(waitingAt, pickUps);
    // A bay is a drop stop when it isn't loadable. The switched-off stops must not be marked, or
    // they would show up here.
    for (auto* bay : bays)
      if (!bay->isLoadablePoint) drops.insert(bay->NameThisPoint);
    EXPECT_EQ(drops, std::set<std::string>(c.drops.begin(), c.drops.end()));
  }
}

// Each drop stop gets the whole-number share and the remainder goes to the end: 9 over 4 is 2 each
// with 1 left, so the last gets 3. With fewer passengers than stops nobody is assigned and one
// error is logged.
TEST_F(TaskTest, PassengersAreSharedOverTheDropStopsLargerSharesLast) {
  struct Case {
    int passengers, dropStops;
    std::vector<int> shares;  // per drop stop; empty: nobody gets one
  };
  const std::vector<Case> cases = {
      {7, 3, {2, 2, 3}}, {8, 4, {2, 2, 2, 2}}, {9, 4, {2, 2, 2, 3}}, {2, 3, {}}};
  // Rising corner counts keep the order S0 to S4, so S0 is the pick-up and the drop stops are S1
  // to S4.
  start(0, {1, 2, 3, 4, 5}, 1, 4);
  task->setAllDistances();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.passengers) + " over " + std::to_string(c.dropStops));
    // Replaces the list with fresh passengers that have no drop stop yet, so names from the
    // previous case can't be counted.
    task->totalInstantiatePassengers.clear();
    for (int i = 0; i < c.passengers; ++i)
      task->totalInstantiatePassengers.emplace_back(
          engine.activeScene()->create("P").add<game::pasengerHandler>());
    cb::LogCapture log;
    task->split(c.passengers, c.dropStops);
    std::vector<std::string> got, want;
    for (auto& p : task->totalInstantiatePassengers)
      if (!p->unLoadBusStopName.empty()) got.push_back(p->unLoadBusStopName);
    // Share 0 belongs to S1, because S0 is the pick-up.
    for (int stop = 0; stop < static_cast<int>(c.shares.size()); ++stop)
      for (int k = 0; k < c.shares[stop]; ++k) want.push_back("S" + std::to_string(stop + 1));
    EXPECT_EQ(got, want);
    EXPECT_EQ(log.count("Error"), c.shares.empty() ? 1 : 0);
  }
}

TEST_F(TaskTest, CompletionAdvancesStoredProgressOnlyFromTheNewestLevelAndNeverPastTen) {
  struct Case {
    int stored, played, after;
  };
  // Finishing the newest level moves 3 to 4, replaying level 1 leaves 3, and a stored 12 comes
  // down to 10 even though level 5 was played.
  const std::vector<Case> cases = {{3, 3, 4}, {3, 1, 3}, {12, 5, 10}, {9, 9, 10}};
  start(0, {1}, 1, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + " after level " + std::to_string(c.played));
    // Both keys get the same value and have to move together.
    store->setInt("currentLevel", c.stored);
    store->setInt("currentLevel0", c.stored);
    game::GameManager::Instance()->selectedLevel = c.played;
    task->AfterCompleteTask();
    EXPECT_EQ(store->getInt("currentLevel"), c.after);
    EXPECT_EQ(store->getInt("currentLevel0"), c.after);
    EXPECT_TRUE(completePnl->activeSelf());
    // The clock is slowed almost to a stop rather than set to zero.
    EXPECT_DOUBLE_EQ(engine.timeScale(), 0.001);
  }
}

TEST_F(TaskTest, FailureReportsTheAllowedTimeFinesAndRewardAndNoThanksEndsOnTheLosePanel) {
  // Fractions of a second are cut off, not rounded: 59.9 still shows 59.
  EXPECT_EQ(game::TaskController::minutesSeconds(59.9f), "00:59");
  EXPECT_EQ(game::TaskController::minutesSeconds(150), "02:30");
  profile.totalTime = 150;
  profile.Passengers = 6;
  profile.totalCoins = 200;
  start(0, {1, 2}, 1, 1);
  task->setAllDistances();
  gm->totalFine = 10;
  gm->totalFineChallan = 10;
  task->AfterCompleteTaskFailed();
  // The first line is the allowed 150 s, not the time used; the third is the two fines added up,
  // 10 + 10.
  EXPECT_EQ(valuesTxt->text, "02:30\n0\n20\n220\n200");
  EXPECT_TRUE(failPnl->activeSelf());
  const int before = loads;
  skip->click();
  EXPECT_TRUE(losePnl->activeSelf());
  EXPECT_FALSE(failPnl->activeSelf());
  // The lose panel stays to be read: its own Retry and Home leave the level.
  engine.runFrame(kFrame);
  EXPECT_EQ(loads, before);
  EXPECT_TRUE(losePnl->activeSelf());
}

// 150 coins are just enough and 149 are not. A refusal changes nothing: coins, timer, panel and
// clock speed stay as they were.
TEST_F(TaskTest, ExtraTimeCostsExactly150CoinsAndGivesAMinute) {
  struct Case {
    int coins;
    bool bought;
    int after;
  };
  for (const Case& c : {Case{150, true, 0}, Case{149, false, 149}, Case{400, true, 250}}) {
    SCOPED_TRACE(c.coins);
    start(0, {1, 2}, 1, 1);
    store->setInt("Coins", c.coins);
    task->taskTimerValue = 5;
    // The state of a failed task is set up by hand: panel open, clock nearly stopped.
    failPnl->setActive(true);
    engine.setTimeScale(0.001);
    task->AddTimeWithReward();
    EXPECT_EQ(store->getInt("Coins"), c.after);
    // The timer is set to 60, not raised by it; 5 + 60 would give 65.
    EXPECT_EQ(task->taskTimerValue, c.bought ? 60 : 5);
    EXPECT_EQ(failPnl->activeSelf(), !c.bought);
    EXPECT_DOUBLE_EQ(engine.timeScale(), c.bought ? 1.0 : 0.001);
  }
}

TEST_F(TaskTest, TheCountdownShowsMinutesAndSecondsAndFailsOnceAtZero) {
  profile.totalTime = 2;
  start(0, {1, 2}, 1, 1);
  task->setAllDistances();
  task->objectiveSelectBtnAction();
  EXPECT_TRUE(timerPnl->activeSelf());
  engine.advance(0.5, kFrame);
  // 2 s less 0.5 leaves 1.5, shown as 1 because fractions are cut off.
  EXPECT_EQ(timerText->text, "00:01");
  EXPECT_FALSE(failPnl->activeSelf());
  engine.advance(1.6, kFrame);
  EXPECT_TRUE(failPnl->activeSelf());
  // The frames go about 0.1 s past the end, and the text must stop at zero.
  EXPECT_EQ(timerText->text, "00:00");
  EXPECT_FALSE(task->afterAssignTaskTimer);

  // With the panel closed and the clock back at full speed, two more seconds must not bring the
  // failure up again, as the countdown has been switched off.
  failPnl->setActive(false);
  engine.setTimeScale(1);
  engine.advance(2, kFrame);
  EXPECT_FALSE(failPnl->activeSelf());

  // A rewarded minute starts it again.
  task->afterWatchVideo2XCoin();
  engine.advance(1, kFrame);
  EXPECT_EQ(timerText->text, "00:59");
}

}  // namespace
