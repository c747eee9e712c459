// The bus-stop task's decisions on plain values: no engine, no scene.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/level/task_plan.hpp"
#include "game/level/task_profiles.hpp"

namespace {

using game::TaskMode;
using game::TaskSize;

// Joins the entries into one line for the failure message of the order check, so a wrong plan can
// be read at a glance.
std::string describe(const std::vector<int>& v) {
  std::string s;
  for (int x : v) s += std::to_string(x) + " ";
  return s;
}

// The result is an optional mode, so a stored number outside 0 to 2 gives an empty value and not
// some default mode; -1 and 3 probe just outside both ends.
TEST(TaskPlan, StoredModeNumbersMapToTheirTaskModesAndOthersToNone) {
  EXPECT_EQ(game::taskModeOf(0), TaskMode::NearestStops);
  EXPECT_EQ(game::taskModeOf(1), TaskMode::RandomToFinalStop);
  EXPECT_EQ(game::taskModeOf(2), TaskMode::NearPickUpsFarDrops);
  EXPECT_EQ(game::taskModeOf(-1), std::nullopt);
  EXPECT_EQ(game::taskModeOf(3), std::nullopt);
}

TEST(TaskPlan, OrderedStopsAndTheOnesSwitchedOffFollowTheModesRule) {
  struct Case {
    const char* what;
    TaskMode mode;
    // One number for each stop, in array order. The indices in order point into this list, while
    // used runs along order: its flag k belongs to stop order[k], not to stop k.
    std::vector<float> corners;
    // Pick-ups and drops asked for. Their sum may exceed the number of stops, as in the third
    // case.
    int P, D;
    std::vector<int> order;
    std::vector<bool> used;
  };
  // Worked case "unsorted array": by corners the stops rank 1, 3, 5, 0, 4, 2. The nearest two (1,
  // 3) stay in front, the farthest two (4, 2) move up behind them and keep their ascending order,
  // and the middle (5, 0) goes to the end, where its flags are off.
  const std::vector<Case> cases = {
      {"nearest first, equal corners in array order",
       TaskMode::NearestStops,
       {5, 3, 3, 8},
       1,
       2,
       {1, 2, 0, 3},
       {true, true, true, false}},
      {"no path counts 0 and comes first",
       TaskMode::NearestStops,
       {5, 0, 2},
       1,
       1,
       {1, 2, 0},
       {true, true, false}},
      {"more stops asked for than there are: all used",
       TaskMode::NearestStops,
       {2, 1},
       2,
       3,
       {1, 0},
       {true, true}},
      {"no stops", TaskMode::NearestStops, {}, 1, 1, {}, {}},
      {"farthest two move up behind the nearest two",
       TaskMode::NearPickUpsFarDrops,
       {1, 2, 3, 4, 5, 6},
       2,
       2,
       {0, 1, 4, 5, 2, 3},
       {true, true, true, true, false, false}},
      {"unsorted array",
       TaskMode::NearPickUpsFarDrops,
       {4, 1, 6, 2, 5, 3},
       2,
       2,
       {1, 3, 4, 2, 5, 0},
       {true, true, true, true, false, false}},
      {"the switched-off middle is shorter than the drops",
       TaskMode::NearPickUpsFarDrops,
       {1, 2, 3, 4},
       1,
       2,
       {0, 2, 3, 1},
       {true, true, true, false}},
      {"nothing in the middle: no stop switched off",
       TaskMode::NearPickUpsFarDrops,
       {3, 1, 2},
       2,
       1,
       {1, 2, 0},
       {true, true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The seed is the same for every case, since the expected orders of these two modes follow
    // from the corners alone.
    const game::StopPlan plan = game::planStops(c.mode, c.corners, c.P, c.D, 7);
    EXPECT_EQ(plan.order, c.order) << describe(plan.order);
    EXPECT_EQ(plan.used, c.used);
  }
}

TEST(TaskPlan, TheFinalStopRouteShufflesBySeedAndAlwaysEndsAtTheArraysLastStop) {
  // Equal corners for all six stops give distance nothing to decide, so any change of order comes
  // from the seed.
  const std::vector<float> none(6, 0);
  std::set<std::vector<int>> seen;
  for (std::uint32_t seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    const game::StopPlan plan = game::planStops(TaskMode::RandomToFinalStop, none, 2, 1, seed);
    // Must stop the test on failure: back() and end() - 1 below are undefined on an empty order.
    ASSERT_EQ(plan.order.size(), 6u);
    EXPECT_EQ(plan.order.back(), 5);
    // Five entries that form the set 0 to 4 can hold no duplicate, so the shuffle is a true
    // permutation of the stops before the last.
    EXPECT_EQ(std::set<int>(plan.order.begin(), plan.order.end() - 1),
              (std::set<int>{0, 1, 2, 3, 4}));
    // Two pick-ups, the one drop being the final stop: entries 2 to 4 are off.
    EXPECT_EQ(plan.used, (std::vector<bool>{true, true, false, false, false, true}));
    // The same seed must give the same route again; the plan may depend on nothing but its
    // arguments.
    EXPECT_EQ(game::planStops(TaskMode::RandomToFinalStop, none, 2, 1, seed).order, plan.order);
    seen.insert(plan.order);
  }
  // Eight seeds need only yield two different orders. Asking for eight would be wrong, as two
  // seeds may land on the same permutation.
  EXPECT_GT(seen.size(), 1u);

  // A drop stop before the final one stays on too.
  EXPECT_EQ(game::planStops(TaskMode::RandomToFinalStop, none, 2, 2, 3).used,
            (std::vector<bool>{true, true, true, false, false, true}));
  // With a single stop there is nothing to shuffle and the final stop is also the first.
  EXPECT_EQ(game::planStops(TaskMode::RandomToFinalStop, {0}, 1, 1, 3).order, std::vector<int>{0});
}

TEST(TaskPlan, StopRolesMarkPickUpsAndDropsAndLeaveTheRestAlone) {
  // Three states in one optional: true marks a pick-up, false a drop, and empty leaves the stop's
  // role as it is.
  const std::optional<bool> pick = true, drop = false, none;
  struct Case {
    TaskMode mode;
    // The three numbers are stops, pick-ups and drops, in that order.
    TaskSize size;
    std::vector<std::optional<bool>> roles;
  };
  // In the final-stop mode the last entry takes one of the drops. So {6, 2, 1} leaves entries 2 to
  // 4 alone, while {6, 2, 2} has one more drop to place and puts it at entry 2, right behind the
  // pick-ups.
  const std::vector<Case> cases = {
      {TaskMode::NearestStops, {5, 2, 2}, {pick, pick, drop, drop, none}},
      {TaskMode::NearPickUpsFarDrops, {5, 1, 3}, {pick, drop, drop, drop, none}},
      {TaskMode::RandomToFinalStop, {6, 2, 1}, {pick, pick, none, none, none, drop}},
      {TaskMode::RandomToFinalStop, {6, 2, 2}, {pick, pick, drop, none, none, drop}},
      {TaskMode::NearestStops, {0, 0, 0}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    EXPECT_EQ(game::stopRoles(c.mode, c.size), c.roles);
  }
}

TEST(TaskPlan, GuidanceGoesEntryByEntryOrThroughThePickUpsStraightToTheFinalStop) {
  struct Case {
    TaskMode mode;
    TaskSize size;
    std::vector<int> entries;  // for t = -1, 0, 1, ...
  };
  // In the first row only three of four stops are in use, yet t = 3 still gives 3: the bound is
  // the number of stops. In the final-stop row, t = 0 and 1 visit the pick-ups, and from t = 2 on
  // the answer stays at 5 instead of running out to -1.
  const std::vector<Case> cases = {
      {TaskMode::NearestStops, {4, 1, 2}, {-1, 0, 1, 2, 3, -1}},
      {TaskMode::NearPickUpsFarDrops, {4, 2, 2}, {-1, 0, 1, 2, 3, -1}},
      {TaskMode::RandomToFinalStop, {6, 2, 1}, {-1, 0, 1, 5, 5, 5}},
      {TaskMode::RandomToFinalStop, {0, 0, 0}, {-1, -1, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    std::vector<int> got;
    // The list starts at t = -1, so the last t is two less than its length: six entries cover -1
    // to 4.
    for (int t = -1; t < static_cast<int>(c.entries.size()) - 1; ++t)
      got.push_back(game::guidedEntry(c.mode, t, c.size));
    EXPECT_EQ(got, c.entries);
  }
}

TEST(TaskPlan, PassengersAreSharedEvenlyLargerSharesLastAndTooFewIsAnError) {
  struct Case {
    int passs, no;
    std::vector<int> shares;
    bool error;
  };
  // 7 over 3 gives 2 each with 1 left, and the last share takes it: 2, 2, 3. Fewer passengers than
  // stops is an error with no shares, but zero stops gives no shares without being an error.
  const std::vector<Case> cases = {{7, 3, {2, 2, 3}, false},
                                   {8, 4, {2, 2, 2, 2}, false},
                                   {9, 4, {2, 2, 2, 3}, false},
                                   {3, 3, {1, 1, 1}, false},
                                   {2, 3, {}, true},
                                   {5, 0, {}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.passs) + " over " + std::to_string(c.no));
    EXPECT_EQ(game::dropShares(c.passs, c.no), c.shares);
    EXPECT_EQ(game::tooFewPassengers(c.passs, c.no), c.error);
  }
}

TEST(TaskPlan, EachPassengerIsBoundForAnEntryOrLeftAsItIs) {
  struct Case {
    const char* what;
    std::vector<int> got, want;
  };
  // The arguments of evenDropEntries are the passengers present, the number shared out, the drop
  // stops and the first drop entry. For (7, 7, 3, 2) the shares 2, 2, 3 fall on entries 2, 3 and
  // 4. For (5, 4, 2, 1) the shares 2, 2 cover four passengers and the fifth joins entry 2.
  const std::vector<Case> cases = {
      {"shares from the first drop entry on",
       game::evenDropEntries(7, 7, 3, 2),
       {2, 2, 3, 3, 4, 4, 4}},
      {"passengers beyond the shares go to the last drop stop",
       game::evenDropEntries(5, 4, 2, 1),
       {1, 1, 2, 2, 2}},
      {"fewer passengers than shared out", game::evenDropEntries(3, 6, 2, 1), {1, 1, 1}},
      {"too few passengers: nobody", game::evenDropEntries(2, 2, 3, 1), {-1, -1}},
      {"no drop stops: nobody", game::evenDropEntries(2, 2, 0, 1), {-1, -1}},
      {"the first passs to the final stop", game::finalDropEntries(4, 2, 6), {5, 5, -1, -1}},
      {"no stops: nobody", game::finalDropEntries(2, 2, 0), {-1, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.got, c.want);
  }
  // Every drop stop naming everyone in turn leaves them all bound for the last one.
  EXPECT_EQ(game::commonDropEntry({6, 2, 2}), 3);
  EXPECT_EQ(game::commonDropEntry({6, 2, 0}), -1);
  // Five pick-ups on three stops are cut to three, which leaves no stop for a drop, hence -1.
  EXPECT_EQ(game::commonDropEntry(game::taskSize(3, 5, 2)), -1);
}

TEST(TaskPlan, TaskSizeFitsTheCountsToTheStopsThereAre) {
  // Pick-ups are fitted first and drops get what is left: 4 stops with 3 and 3 asked for become 3
  // and 1. A negative count becomes 0 and takes nothing from the drops.
  EXPECT_EQ(game::taskSize(8, 2, 3), (TaskSize{8, 2, 3}));
  EXPECT_EQ(game::taskSize(4, 3, 3), (TaskSize{4, 3, 1}));
  EXPECT_EQ(game::taskSize(2, 5, 1), (TaskSize{2, 2, 0}));
  EXPECT_EQ(game::taskSize(4, -1, 2), (TaskSize{4, 0, 2}));
}

TEST(TaskPlan, ObjectiveTextsNameTheStopsTheModeShows) {
  const std::vector<std::string> names = {"S0", "S1", "S2", "S3", "S4", "S5"};
  struct Case {
    TaskMode mode;
    int P, D;
    float time;
    game::ObjectiveTexts texts;
  };
  // The texts are passengers, pick-up names, drop names and time. With 4 and 4 asked for over six
  // names, the pick-ups take S0 to S3 and the drops only S4 and S5. The final-stop mode writes its
  // time without the " S".
  const std::vector<Case> cases = {
      {TaskMode::NearestStops, 1, 2, 120, {"6", "", "", "120 S"}},
      {TaskMode::RandomToFinalStop, 2, 1, 120, {"6", "S0, S1", "S5", "120"}},
      {TaskMode::NearPickUpsFarDrops, 2, 2, 90.5f, {"6", "S0, S1", "S2, S3", "90.5 S"}},
      {TaskMode::NearPickUpsFarDrops, 4, 4, 60, {"6", "S0, S1, S2, S3", "S4, S5", "60 S"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    EXPECT_EQ(game::objectiveTexts(c.mode, names, 6, c.P, c.D, c.time), c.texts);
  }
  EXPECT_EQ(game::objectiveTexts(TaskMode::RandomToFinalStop, {}, 2, 1, 1, 90),
            (game::ObjectiveTexts{"2", "", "", "90"}));
}

TEST(TaskPlan, TheFailedPanelShowsTimeFinesAndRewardAndTheCompletePanelTheRiders) {
  // Seconds are cut off, not rounded, so 59.9 shows 00:59; an hour stays in minutes as 60:00.
  for (auto [seconds, text] :
       {std::pair{59.9f, "00:59"}, {150.0f, "02:30"}, {0.0f, "00:00"}, {3600.0f, "60:00"}})
    EXPECT_EQ(game::minutesSeconds(seconds), text) << seconds;
  // Both results fit 20 for each of the first number plus half the second: 6 * 20 + 100 = 220.
  EXPECT_EQ(game::failureReward(6, 200), 220);
  EXPECT_EQ(game::failureReward(3, 101), 110);  // half the coins rounds down
  EXPECT_EQ(game::failureSummary(150, 2, 20, 220), "02:30\n2\n20\n220\n0");
  EXPECT_EQ(game::failureSummary(30, 0, 300, 100), "00:30\n0\n300\n100\n0");
  EXPECT_EQ(game::finesLine(0), "0");
  EXPECT_EQ(game::finesLine(30), "-30");
  EXPECT_EQ(game::deliveredRiders(true, false, 6), 6);
  EXPECT_EQ(game::deliveredRiders(true, true, 6), 1);    // the trip ended first
  EXPECT_EQ(game::deliveredRiders(false, false, 6), 1);  // the task turned down
}

TEST(TaskPlan, ProgressOpensTheNextLevelOnlyFromTheNewestAndNeverPastTen) {
  struct Case {
    // A win moves progress by one step at most: stored 2 with level 5 played gives 3, not 6. A
    // replay of an older level changes nothing, and a stored 12 is brought down to 10.
    int stored, played, after;
  };
  for (const Case& c : {Case{3, 3, 4}, Case{3, 1, 3}, Case{12, 5, 10}, Case{9, 9, 10},
                        Case{10, 0, 10}, Case{0, 0, 1}, Case{2, 5, 3}}) {
    SCOPED_TRACE(std::to_string(c.stored) + " after level " + std::to_string(c.played));
    EXPECT_EQ(game::advancedProgress(c.stored, c.played), c.after);
  }
  EXPECT_FALSE(game::canBuyExtraTime(149));
  EXPECT_TRUE(game::canBuyExtraTime(150));
}

TEST(TaskProfiles, TenGrowingTasksPerModeThatFitTheCityAndNeverShareOutToFewPassengers) {
  for (int mode = 0; mode < 3; ++mode) {
    SCOPED_TRACE(mode);
    const auto profiles = game::taskProfiles(mode);
    // Must stop on failure, since front() and back() below need a list that is not empty.
    ASSERT_EQ(profiles.size(), 10u);
    EXPECT_EQ(profiles.front().Passengers, 2);
    EXPECT_EQ(profiles.back().Passengers, 12);
    EXPECT_EQ(profiles.back().pickUpStops, 4);
    EXPECT_EQ(profiles.back().dropStops, mode == 1 ? 1 : 4);
    for (std::size_t level = 0; level < profiles.size(); ++level) {
      const auto& p = profiles[level];
      EXPECT_GE(p.pickUpStops, 1);
      if (mode == 1) {
        EXPECT_EQ(p.dropStops, 1) << level;  // everyone rides to the final stop
      }
      EXPECT_LE(p.pickUpStops + p.dropStops, 8) << level;  // a mode has at least eight stops
      EXPECT_FALSE(game::tooFewPassengers(p.Passengers, p.dropStops)) << level;
      if (level > 0) {
        // Equal times on neighbouring levels are allowed; the time just may not shrink.
        EXPECT_GE(p.totalTime, profiles[level - 1].totalTime) << level;
      }
    }
  }
  EXPECT_TRUE(game::taskProfiles(3).empty());
  EXPECT_TRUE(game::taskProfiles(-1).empty());
}

}  // namespace
