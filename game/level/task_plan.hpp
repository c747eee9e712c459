#pragma once
// The bus-stop task as decisions alone: which of a mode's stops the task uses and in which order,
// which of them are pick-up and which drop stops, where each passenger leaves the bus, the order of
// guidance, the objective texts, the failure summary, the reward, the bought minute and the level
// progress. Plain values in and out; the behaviour that acts on them is TaskController.
//
// A task's stop list holds every stop of the mode (those it does not use are switched off, not
// removed), so entry numbers below are positions in that ordered list.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

// The three ways a task runs; the stored bus and mode numbers 0, 1 and 2, in that order.
enum class TaskMode {
  NearestStops = 0,         // nearest first; drop stops straight after the pick-ups
  RandomToFinalStop = 1,    // random order, then the array's last stop, where everyone leaves
  NearPickUpsFarDrops = 2,  // the nearest stops pick up, the farthest ones drop
};

// The task mode of a stored mode number; none for any other number (no task then).
std::optional<TaskMode> taskModeOf(int storedMode);

enum class StopOrder {
  ByPathCorners,    // corner count of the drivable path from the bus, fewest first, ties in array
                    // order
  RandomThenFinal,  // a fresh random order, except that the array's last stop comes last
};

enum class DropStops {
  AfterPickUps,     // entries P .. P+D-1; the stops after them are switched off
  FinalStop,        // the last entry; entries P+D-1 up to it are switched off
  FarthestMovedUp,  // the D farthest, moved up to P .. P+D-1 nearest first; the middle is switched
                    // off
};

// Which of TaskController's drop-stop operations shares the passengers out.
enum class PassengerSplit {
  Evenly,             // split: even shares over the drop stops, the larger ones last
  AllToFinalStop,     // splitForMode2
  EvenlyOverMovedUp,  // splitForMode3: as split, over the moved-up farthest stops
};

struct TaskRules {
  StopOrder order;
  DropStops drops;
  PassengerSplit split;
  bool namesStops;       // the objective panel lists the pick-up and drop stops by name
  const char* timeUnit;  // written after the allowed time
};

const TaskRules& rulesOf(TaskMode mode);

// A task's counts fitted to the stops there are: P pick-up stops, then D drop stops, of L.
struct TaskSize {
  int stops = 0, pickUps = 0, drops = 0;
  bool operator==(const TaskSize&) const = default;
};
TaskSize taskSize(int stops, int pickUpStops, int dropStops);

// ---- the stops

struct StopPlan {
  std::vector<int> order;  // entry i of the task's list is stop order[i] of the mode's array
  std::vector<bool> used;  // per entry: the stop stays switched on
};
// `distances` per stop in array order (a path's corner count; 0 for no path, which sorts first);
// `seed` draws the random order.
StopPlan planStops(TaskMode mode, const std::vector<float>& distances, int pickUpStops,
                   int dropStops, std::uint32_t seed);

// Per entry: true for a pick-up stop, false for a drop stop, none for an entry the task leaves as
// is.
std::vector<std::optional<bool>> stopRoles(TaskMode mode, TaskSize size);

// The entry that guidance number `t` leads to (the guidance index before it moves on); -1 for none.
int guidedEntry(TaskMode mode, int t, TaskSize size);

// ---- the passengers' drop stops

// Shares of `passs` passengers over `no` drop stops, the larger ones last: 7 over 3 gives 2, 2, 3.
// Empty when `no` is not positive or there are fewer passengers than stops.
std::vector<int> dropShares(int passs, int no);
bool tooFewPassengers(int passs, int no);  // the share-out is an error, not just empty

// Per passenger of `passengers` in list order, the entry whose stop it leaves at, or -1 to leave it
// as it is. Evenly: the shares of `passs` over `no` stops from entry `firstDrop` on, the last stop
// taking whoever is left over.
std::vector<int> evenDropEntries(int passengers, int passs, int no, int firstDrop);
// Passengers 0 .. passs-1 leave at the list's last entry.
std::vector<int> finalDropEntries(int passengers, int passs, int stops);
// The entry every passenger ends up bound for when each drop stop in turn names them all; -1 for
// none.
int commonDropEntry(TaskSize size);

// ---- the objective panel

struct ObjectiveTexts {
  std::string passengers, pickUps, drops, time;
  bool operator==(const ObjectiveTexts&) const = default;
};
// `names` of the ordered entries.
ObjectiveTexts objectiveTexts(TaskMode mode, const std::vector<std::string>& names, int passengers,
                              int pickUpStops, int dropStops, float totalTime);
// 120 for 120.0, 90.5 for 90.5.
std::string shortestNumber(float v);

// ---- the result

// "mm:ss" of whole seconds.
std::string minutesSeconds(float seconds);
int failureReward(int passengers, int totalCoins);
// The failed panel's five lines: allowed time, passengers carried, fines, the reward the task
// would have paid, and the total it pays: 0.
std::string failureSummary(float totalTime, int carried, int fines, int reward);
// Riders delivered, for the complete panel: the task's passengers when it was taken on and served
// to its end, else the trip's one rider (the trip ended first, or the task was turned down).
int deliveredRiders(bool accepted, bool stillRunning, int taskPassengers);
// The complete panel's fines line.
std::string finesLine(int fines);
// What a completed level pays, as the complete panel shows it: for a task served to its end (taken
// on, its last stop served and its stops cleared) 20 a passenger and its coin value, less the
// fines, never below 0; none when the level ended otherwise (the rider trip first, the task turned
// down or failed), which pays nothing.
std::optional<int> completionReward(bool served, int passengers, int totalCoins, int fines);

// Stored progress after completing level `selected`: one more when it is the newest open level or
// beyond, and never above 10.
int advancedProgress(int stored, int selected);

// ---- extra time

inline constexpr int kExtraTimeCoins = 150;
inline constexpr float kExtraTimeSeconds = 60;
bool canBuyExtraTime(int coins);

}  // namespace game
