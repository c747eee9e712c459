// What a completed level pays: a bus-stop task served to its end credits the net reward its
// complete panel shows, once; a won rider trip, a declined task and a failed one credit nothing.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/core.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/ui/ui.hpp"
#include "game/level/task_controller.hpp"
#include "game/play/game_play_controller.hpp"
#include "game/state/game_manager.hpp"
#include "tests/packages/temp_dir.hpp"

namespace {

enum class Ending { Served, TripFirst, Declined, FailedThenTrip };

// The gameplay controller and the task controller with its two result panels; the task has no
// stops of its own, so the test plays its ending.
class TaskRewardTest : public ::testing::Test {
 protected:
  cb::test::ScratchDir dir;
  std::unique_ptr<cb::SettingsStore> store = cb::SettingsStore::open(dir.path() / "settings.db");
  cb::Engine engine;
  game::GamePlayController* gm = nullptr;
  game::TaskController* task = nullptr;
  cb::SceneObject *completePnl = nullptr, *rewardRow = nullptr;
  cb::ui::Text *rewardValue = nullptr, *coinLabel = nullptr;

  TaskRewardTest() {
    cb::Log::get().setEcho(false);
    cb::SettingsStore::setCurrent(store.get());
    game::GameManager::resetForTests();
    engine.registerScene("GamePlay", [this](cb::Scene& s) {
      gm = s.create("GamePlayController").add<game::GamePlayController>();
      coinLabel = s.create("Coins").add<cb::ui::Text>();
      gm->mainCoinTxt = coinLabel;
      task = s.create("Task").add<game::TaskController>();
      task->buildTaskAtStart = false;
      game::BusStopProfiles profile;
      profile.Passengers = 6;
      profile.totalCoins = 200;
      profile.totalTime = 120;
      task->busStopProfiles = task->busStopProfilesMode2 = task->busStopProfilesMode3 = {profile};
      completePnl = &s.create("Complete");
      completePnl->setActive(false);
      rewardRow = &s.create("Reward", completePnl);
      rewardValue = s.create("Value", rewardRow).add<cb::ui::Text>();
      task->taskCompletePnl = completePnl;
      task->taskCompleteRewardRow = rewardRow;
      task->taskfailPnl = &s.create("Fail");
      task->taskfailPnl->setActive(false);
    });
  }
  ~TaskRewardTest() override { cb::SettingsStore::setCurrent(nullptr); }

  // Plays a level to `ending` with `fines` collected on the way; returns the coins it credited.
  int play(Ending ending, int fines) {
    engine.loadSceneNow("GamePlay");
    engine.runFrame(1.0 / 60);
    task->currentProfile = task->busStopProfiles[0];
    const int before = store->getInt("Coins");
    if (ending != Ending::Declined) task->objectiveSelectBtnAction();
    gm->totalFine = fines;
    // A task still has its stops until its last drop clears them.
    task->busStopWithDistances.push_back({});
    switch (ending) {
      case Ending::Served:
        task->resetTaskValues();  // the last drop, as the stop service does it
        task->AfterCompleteTask();
        break;
      case Ending::TripFirst:
      case Ending::Declined:
        task->AfterCompleteTask();
        break;
      case Ending::FailedThenTrip:
        task->AfterCompleteTaskFailed();
        task->AfterCompleteTask();
        break;
    }
    return store->getInt("Coins") - before;
  }
};

TEST_F(TaskRewardTest, OnlyATaskServedToItsEndPaysTheNetRewardItsPanelShows) {
  struct Case {
    Ending ending;
    int fines;
    int credited;  // -1: the panel shows no reward line
  };
  // 6 passengers at 20 and a coin value of 200: a reward of 320.
  const Case cases[] = {
      {Ending::Served, 0, 320},   {Ending::Served, 30, 290}, {Ending::Served, 400, 0},
      {Ending::TripFirst, 0, -1}, {Ending::Declined, 0, -1}, {Ending::FailedThenTrip, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.ending)) + " fines " + std::to_string(c.fines));
    const int credited = play(c.ending, c.fines);
    EXPECT_EQ(credited, std::max(0, c.credited));
    EXPECT_EQ(rewardRow->activeSelf(), c.credited >= 0);
    if (c.credited >= 0) {
      EXPECT_EQ(rewardValue->text, std::to_string(c.credited));
    }
    EXPECT_EQ(coinLabel->text, std::to_string(store->getInt("Coins")));
  }
}

TEST_F(TaskRewardTest, ASecondCompletionBehindTheOpenPanelPaysNothingMore) {
  ASSERT_EQ(play(Ending::Served, 0), 320);
  const int after = store->getInt("Coins");
  task->AfterCompleteTask();  // the trip's drop bay, reached behind the panel
  EXPECT_EQ(store->getInt("Coins"), after);
  EXPECT_EQ(rewardValue->text, "320");
}

}  // namespace
