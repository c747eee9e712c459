/*
 * Checks what analytics writes to disk and how the start-up behaviour copes with its dependency
 * check. The event tests log through the game's functions, flush, and parse the file back into
 * tuples. The start-up tests create the analytics object before the scene that uses it, then wait
 * for the check, which finishes outside the frame loop, before they look at its result.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/core.hpp"
#include "game/services/analytics_events.hpp"
#include "game/services/analytics_init.hpp"
#include "packages/analytics/analytics.hpp"
#include "tests/packages/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

// (event, parameter, value) of every line of the event file.
std::vector<std::tuple<std::string, std::string, int>> recorded(cb::Analytics& analytics) {
  // Events are queued, so without the flush the file could lack the latest ones. The lines are
  // read in file order, which lets the tests compare the sequence as well as the contents.
  analytics.flush();
  std::vector<std::tuple<std::string, std::string, int>> out;
  std::ifstream in(analytics.app().eventFile());
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line);
    out.emplace_back(j["event"], j["parameter"], j["value"]);
  }
  return out;
}

using Events = std::vector<std::tuple<std::string, std::string, int>>;

TEST(AnalyticsEvents, LevelButtonsZeroToNineLogTheirLevelAndOthersNothing) {
  cb::test::ScratchDir dir;
  cb::Analytics analytics({dir.path()});
  // The logged level is the index plus one: 0 gives level1 and 9 gives level10. Both neighbours of
  // that range, -1 and 10, leave no line.
  for (int index : {0, 9, 10, -1, 4}) game::analytics::logLevelButton(index);
  EXPECT_EQ(recorded(analytics),
            (Events{{"level1", "level", 1}, {"level10", "level", 10}, {"level5", "level", 5}}));
}

TEST(AnalyticsEvents, EveryGameplayStartLogsTheGameplayScreen) {
  cb::test::ScratchDir dir;
  cb::Analytics analytics({dir.path()});
  game::analytics::logGamePlayStart();
  game::analytics::logScreenClick(game::analytics::TripCarSelectionScreen);
  game::analytics::logGamePlayStart();  // the level restarted
  EXPECT_EQ(recorded(analytics), (Events{{"screenClick", "game_play", 0},
                                         {"screenClick", "car_Selection", 0},
                                         {"screenClick", "game_play", 0}}));
}

class AnalyticsInitTest : public ::testing::Test {
 protected:
  game::AnalyticsInit& startInit() {
    engine.registerScene("Start",
                         [](cb::Scene& s) { s.create("Analytics").add<game::AnalyticsInit>(); });
    engine.loadSceneNow("Start");
    engine.runFrame(1.0 / 60);
    return *engine.findObjectOfType<game::AnalyticsInit>();
  }
  cb::test::ScratchDir dir;
  cb::Engine engine;
};

TEST_F(AnalyticsInitTest, ASucceededCheckKeepsTheApplicationObject) {
  cb::Analytics analytics({dir.path()});
  cb::LogCapture log;
  auto& init = startInit();
  // The check may still be running after the first frame; reading the application object before it
  // ends would make the result depend on timing.
  analytics.waitForChecks();
  EXPECT_EQ(init.app->load(), &analytics.app());
  EXPECT_FALSE(log.contains("analytics dependencies"));
}

TEST_F(AnalyticsInitTest, AFailedCheckIsOnlyLoggedAndEventsAreStillLogged) {
  // A plain file takes the place of the parent folder, so the data folder below it can't be
  // created and the check fails.
  fs::path blocker = dir.path() / "a-file";
  { std::ofstream(blocker) << "not a directory"; }
  cb::Analytics analytics({blocker / "data"});
  cb::LogCapture log;
  auto& init = startInit();
  analytics.waitForChecks();
  EXPECT_EQ(init.app->load(), nullptr);
  EXPECT_EQ(log.count("Could not resolve all analytics dependencies: UnavailableMissing"), 1);

  game::analytics::logGamePlayStart();
  analytics.flush();
  engine.runFrame(1.0 / 60);  // the game runs on
  EXPECT_EQ(analytics.droppedEvents(), 0u) << "the event was handed over; the disk refused it";
  EXPECT_TRUE(log.contains("analytics: cannot open"));
}

// Under the asan preset this catches a continuation writing into a behaviour already freed.
TEST_F(AnalyticsInitTest, ACheckFinishingAfterTheBehaviourIsGoneTouchesNothingOfIt) {
  cb::Analytics analytics({dir.path()});
  startInit();
  engine.loadScene("Start");  // the first AnalyticsInit goes while its check may still run
  engine.runFrame(1.0 / 60);
  analytics.waitForChecks();
  // One remains, the reloaded scene's own; the first went with its scene.
  EXPECT_EQ(engine.findObjectsOfType<game::AnalyticsInit>().size(), 1u);
}

}  // namespace
