#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/runtime.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "game/level/parking_controller.hpp"
#include "game/level/task_controller.hpp"
#include "game/level/trip_autoplay.hpp"
#include "game/play/game_play_controller.hpp"
#include "game/state/game_manager.hpp"
#include "packages/autopilot/autopilot.hpp"

namespace {

bool shown(const cb::Ref<cb::SceneObject>& o) { return o && o->activeInHierarchy(); }

// The first level's bus-stop task, accepted and driven by the autopilot from stop to stop in the
// order the task guides, through the real runtime: every passenger boards and gets off, and the
// task-complete panel shows.
TEST(TaskLevel, TheAutopilotServesEveryStopToTheCompletePanel) {
  auto dir = std::filesystem::temp_directory_path() / ("task-e2e-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  cb::Input::get().reset();
  app::Options options;
  options.headless = true;
  app::Runtime run(options, dir);
  run.store().setInt("selectedLevel", 0);
  cb::Engine& engine = run.engine();
  engine.loadSceneNow("MainMenu");
  for (int i = 0; i < 3; ++i) run.frame();
  ASSERT_TRUE(engine.loadSceneNow("GamePlay"));

  auto* task = engine.findObjectOfType<game::TaskController>();
  ASSERT_NE(task, nullptr);
  long frame = 0;
  for (; frame < 600 && !shown(task->objectivePnl); ++frame) run.frame();
  ASSERT_TRUE(shown(task->objectivePnl));
  task->objectiveSelectBtnAction();
  ASSERT_TRUE(task->taskRunning);
  // The autopilot keeps to the lanes and the lights, slower than the task allows a player: the
  // countdown is given room so that the test is about the stops, not the driving.
  task->taskTimerValue = 3600;
  const int passengers = task->currentProfile.Passengers;
  ASSERT_GT(passengers, 0);

  game::GamePlayController* gm = game::GamePlayController::gm.get();
  ASSERT_NE(gm, nullptr);
  cb::SceneObject& bus = *gm->currentPlayer.get();
  auto* pilot = bus.get<cb::Autopilot>() ? bus.get<cb::Autopilot>() : bus.add<cb::Autopilot>();
  game::useTrafficLanes(*pilot, engine);
  const int mode = game::GameManager::Instance()->currentSelectedBus;

  int guided = -1;
  int stopsServed = 0;
  int mostOnBoard = 0;
  std::string where;
  for (; frame < 60L * 1500 && !shown(task->taskCompletePnl); ++frame) {
    run.frame();
    mostOnBoard = std::max(mostOnBoard, static_cast<int>(gm->stopService.passengers.size()));
    const int target = task->currentBusStopForPathMakerTarget - 1;
    if (target == guided || target < 0 ||
        target >= static_cast<int>(task->busStopWithDistances.size()))
      continue;
    // The stop before is served: on to the one the task guides to now.
    guided = target;
    ++stopsServed;
    game::ParkingController* bay =
        task->busStopWithDistances[static_cast<std::size_t>(target)].parkingControl.get();
    ASSERT_NE(bay, nullptr);
    ASSERT_LT(mode, static_cast<int>(bay->parkingPos.size()));
    cb::SceneObject* spot = bay->parkingPos[static_cast<std::size_t>(mode)].get();
    ASSERT_NE(spot, nullptr);
    where = bay->NameThisPoint;
    pilot->parkAt(spot->position(), spot->eulerAngles().y);
  }
  EXPECT_TRUE(shown(task->taskCompletePnl))
      << "still heading for " << where << " after " << stopsServed << " stops, autopilot "
      << cb::autopilotStateName(pilot->state()) << ", " << gm->stopService.passengers.size()
      << " on board, timer " << task->taskTimerValue << ", game time " << engine.time().time;
  EXPECT_EQ(mostOnBoard, passengers);
  ASSERT_TRUE(task->taskCompleteResultTxt);
  EXPECT_EQ(task->taskCompleteResultTxt->text, std::to_string(passengers));
  EXPECT_TRUE(gm->stopService.passengers.empty());
  EXPECT_FALSE(shown(task->taskfailPnl));
  std::filesystem::remove_all(dir);
}

}  // namespace
