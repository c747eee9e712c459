#include <gtest/gtest.h>

#include <filesystem>

#include "app/runtime.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "game/level/getting_into_car.hpp"
#include "game/level/level_positions.hpp"
#include "game/level/task_controller.hpp"
#include "game/level/trip_autoplay.hpp"

namespace {

// Every rider trip can be won: the autopilot plays each level from the start of the gameplay
// scene, through the real runtime, to the task-complete panel, and the progress is stored.
class TripLevel : public ::testing::TestWithParam<int> {};

TEST_P(TripLevel, TheAutopilotPlaysItToTheCompletePanel) {
  const int level = GetParam();
  auto dir = std::filesystem::temp_directory_path() /
             ("trip-e2e-" + std::to_string(level) + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  cb::Input::get().reset();
  app::Options options;
  options.headless = true;
  app::Runtime run(options, dir);
  run.store().setInt("selectedLevel", level);
  // Each of the three buses plays a share of the levels (the coach 1, 4 and 7; the city bus of a
  // fresh install 2, 5 and 8; the school bus the rest).
  run.store().setInt("selectedBus", (level + 1) % 3);
  cb::Engine& engine = run.engine();
  engine.loadSceneNow("MainMenu");  // the services a real start brings
  for (int i = 0; i < 3; ++i) run.frame();
  ASSERT_TRUE(engine.loadSceneNow("GamePlay"));
  game::TripAutoplay* play = game::TripAutoplay::attach(engine);
  ASSERT_NE(play, nullptr);
  cb::Ref<game::TripAutoplay> watch = play;
  for (long frame = 0; watch && !watch->done() && frame < 60L * 1300; ++frame) run.frame();
  ASSERT_TRUE(watch);
  EXPECT_TRUE(watch->succeeded()) << watch->summary();

  auto* task = engine.findObjectOfType<game::TaskController>();
  ASSERT_NE(task, nullptr);
  EXPECT_TRUE(task->taskCompletePnl && task->taskCompletePnl->activeInHierarchy());
  // The panel counts the one rider delivered.
  ASSERT_TRUE(task->taskCompleteResultTxt);
  EXPECT_EQ(task->taskCompleteResultTxt->text, "1");
  // The rider got out at the drop bay and stands beside the bus.
  game::PassengerData* rider = game::LevelPositions::currentRider();
  ASSERT_NE(rider, nullptr);
  auto* walker = rider->Rider ? rider->Rider->get<game::GettingIntoCar>() : nullptr;
  ASSERT_NE(walker, nullptr);
  EXPECT_EQ(walker->playerCarStatus, game::PlayerCarStatus::CloseDoor)
      << "rider at " << walker->object().position().x << "," << walker->object().position().y << ","
      << walker->object().position().z << " for " << walker->doortriggerpos.x << ","
      << walker->doortriggerpos.y << "," << walker->doortriggerpos.z;
  EXPECT_FALSE(walker->gettingOutCar);
  // A first win opens the next level, in all modes' count and in the mode's own.
  EXPECT_EQ(run.store().getInt("currentLevel"), 1);
  const int mode = run.store().getInt("selectedBus");
  EXPECT_EQ(run.store().getInt("currentLevel" + std::to_string(mode)), 1);
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, TripLevel, ::testing::Range(0, 10),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Level" + std::to_string(info.param);
                         });

}  // namespace
