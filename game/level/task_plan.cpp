/*
 * Turns a task's raw numbers into decisions without touching the scene: which stops are used and
 * in what order, where passengers leave, what the panels say and what is paid. A stored mode
 * number becomes a TaskMode, which selects one row of kRules, and the stop and text functions
 * branch on that row. Counts go through taskSize first, so the entry arithmetic in planStops and
 * objectiveTexts stays inside the list. Entry numbers from stopRoles, guidedEntry and the drop
 * functions refer to positions in StopPlan::order, not to the mode's array.
 */
#include "game/level/task_plan.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <random>
#include <utility>

namespace game {

namespace {

// Indexed by the numeric value of TaskMode, so the rows must keep the order of that enum; its size
// is also the upper bound that taskModeOf accepts.
constexpr std::array<TaskRules, 3> kRules = {{
    {StopOrder::ByPathCorners, DropStops::AfterPickUps, PassengerSplit::Evenly, false, " S"},
    {StopOrder::RandomThenFinal, DropStops::FinalStop, PassengerSplit::AllToFinalStop, true, ""},
    {StopOrder::ByPathCorners, DropStops::FarthestMovedUp, PassengerSplit::EvenlyOverMovedUp, true,
     " S"},
}};

int count(const std::vector<float>& v) { return static_cast<int>(v.size()); }

}  // namespace

std::optional<TaskMode> taskModeOf(int storedMode) {
  if (storedMode < 0 || storedMode >= static_cast<int>(kRules.size())) return std::nullopt;
  return static_cast<TaskMode>(storedMode);
}

const TaskRules& rulesOf(TaskMode mode) { return kRules[static_cast<std::size_t>(mode)]; }

// Pick-ups are fitted first and drops get what remains: 5 stops with 4 pick-ups and 3 drops asked
// for give 5, 4, 1. Negative counts become 0, so P + D never exceeds L.
TaskSize taskSize(int stops, int pickUpStops, int dropStops) {
  const int L = std::max(stops, 0);
  const int P = std::clamp(pickUpStops, 0, L);
  return {L, P, std::clamp(dropStops, 0, L - P)};
}

// ---- the stops

StopPlan planStops(TaskMode mode, const std::vector<float>& distances, int pickUpStops,
                   int dropStops, std::uint32_t seed) {
  const TaskRules& rules = rulesOf(mode);
  const auto [L, P, D] = taskSize(count(distances), pickUpStops, dropStops);
  StopPlan plan;
  plan.order.resize(static_cast<std::size_t>(L));
  std::iota(plan.order.begin(), plan.order.end(), 0);

  if (rules.order == StopOrder::ByPathCorners) {
    // Sorts indices, not distances, and must be stable so that stops with equal corner counts keep
    // their array order.
    std::stable_sort(plan.order.begin(), plan.order.end(),
                     [&](int a, int b) { return distances[a] < distances[b]; });
  } else if (L > 0) {
    // The last stop of the array is the route's end; the others come in a fresh random order.
    std::mt19937 rng(seed);
    // Each stop gets a random key and the keys are sorted. The generator's sequence is fixed by
    // the standard, so one seed gives the same order everywhere, which std::shuffle would not
    // promise.
    std::vector<std::pair<std::uint32_t, int>> keyed;
    for (int i = 0; i < L; ++i) keyed.emplace_back(static_cast<std::uint32_t>(rng()), i);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](auto& a, auto& b) { return a.first < b.first; });
    plan.order.clear();
    for (auto& [key, i] : keyed)
      if (i != L - 1) plan.order.push_back(i);
    plan.order.push_back(L - 1);
  }

  // Marks entries of the ordered list. With L = 6, P = 2, D = 1, the final-stop rule keeps entries
  // 0, 1 and 5. With L = 8, P = 2, D = 2, the farthest rule keeps 0, 1, 6 and 7.
  plan.used.assign(static_cast<std::size_t>(L), false);
  for (int i = 0; i < L; ++i) {
    bool on = false;
    switch (rules.drops) {
      case DropStops::AfterPickUps:
        on = i < P + D;
        break;
      case DropStops::FinalStop:
        on = i < P + D - 1 || i == L - 1;
        break;
      case DropStops::FarthestMovedUp:
        on = i < P || i >= L - D;
        break;
    }
    plan.used[static_cast<std::size_t>(i)] = on;
  }

  if (rules.drops == DropStops::FarthestMovedUp) {
    // The D farthest move up behind the pick-up stops, nearest first.
    int k = 0;
    // P + k never passes i, so a swap cannot disturb an entry still to be visited. For L = 8, P =
    // 2, D = 2, entries 6 and 7 trade places with 2 and 3, leaving the used ones at 0 to 3.
    for (int i = P; i < L; ++i) {
      if (!plan.used[static_cast<std::size_t>(i)]) continue;
      std::swap(plan.order[static_cast<std::size_t>(i)],
                plan.order[static_cast<std::size_t>(P + k)]);
      // The elements of vector<bool> are proxies, so its own static swap is used; the flag has to
      // travel with its stop.
      std::vector<bool>::swap(plan.used[static_cast<std::size_t>(i)],
                              plan.used[static_cast<std::size_t>(P + k)]);
      ++k;
    }
  }
  return plan;
}

// Both other rules share one branch because planStops has already moved the farthest drops up
// behind the pick-ups. For the final-stop rule, L = 6, P = 2, D = 1 gives true, true, three empty
// entries, then false.
std::vector<std::optional<bool>> stopRoles(TaskMode mode, TaskSize size) {
  const auto [L, P, D] = size;
  std::vector<std::optional<bool>> roles(static_cast<std::size_t>(L));
  if (rulesOf(mode).drops == DropStops::FinalStop) {
    // The drop stops before the final one, then the final stop itself.
    for (int i = 0; i < P + D - 1 && i < L; ++i) roles[static_cast<std::size_t>(i)] = i < P;
    if (L > 0) roles.back() = false;
  } else {
    for (int i = 0; i < P + D && i < L; ++i) roles[static_cast<std::size_t>(i)] = i < P;
  }
  return roles;
}

// With 6 stops and 2 pick-ups on a final-stop route, t = 0 and 1 lead to entries 0 and 1, and t =
// 2 to entry 5. An empty list gives -1.
int guidedEntry(TaskMode mode, int t, TaskSize size) {
  // The final-stop route goes through its pick-up stops and then straight to the final stop.
  const int e =
      rulesOf(mode).drops == DropStops::FinalStop && t >= size.pickUps ? size.stops - 1 : t;
  return e >= 0 && e < size.stops ? e : -1;
}

// ---- the passengers' drop stops

bool tooFewPassengers(int passs, int no) { return no > 0 && passs < no; }

// The remainder goes to the last r stops, one each: 8 over 3 has base 2 and r = 2, hence 2, 3, 3.
std::vector<int> dropShares(int passs, int no) {
  if (no <= 0 || passs < no) return {};
  const int base = passs / no, r = passs % no;
  std::vector<int> shares(static_cast<std::size_t>(no), base);
  for (int i = no - r; i < no; ++i) shares[static_cast<std::size_t>(i)] += 1;
  return shares;
}

std::vector<int> evenDropEntries(int passengers, int passs, int no, int firstDrop) {
  std::vector<int> entries(static_cast<std::size_t>(std::max(passengers, 0)), -1);
  const std::vector<int> shares = dropShares(passs, no);
  if (shares.empty()) return entries;
  int stop = 0, used = 0;
  for (int& e : entries) {
    // Moves on once a stop's share is used up, but never past the last stop. With 8 passengers,
    // passs 7, 3 stops and firstDrop 2, the shares 2, 2, 3 give entries 2, 2, 3, 3, 4, 4, 4, 4.
    while (stop < no - 1 && used >= shares[static_cast<std::size_t>(stop)]) {
      ++stop;
      used = 0;
    }
    ++used;
    e = firstDrop + stop;
  }
  return entries;
}

std::vector<int> finalDropEntries(int passengers, int passs, int stops) {
  std::vector<int> entries(static_cast<std::size_t>(std::max(passengers, 0)), -1);
  if (stops <= 0) return entries;
  // Bounded by both counts; passengers from passs on keep -1.
  for (int i = 0; i < passs && i < passengers; ++i)
    entries[static_cast<std::size_t>(i)] = stops - 1;
  return entries;
}

int commonDropEntry(TaskSize size) { return size.drops > 0 ? size.pickUps + size.drops - 1 : -1; }

// ---- the objective panel

std::string shortestNumber(float v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

ObjectiveTexts objectiveTexts(TaskMode mode, const std::vector<std::string>& names, int passengers,
                              int pickUpStops, int dropStops, float totalTime) {
  const TaskRules& rules = rulesOf(mode);
  const auto [L, P, D] = taskSize(static_cast<int>(names.size()), pickUpStops, dropStops);
  ObjectiveTexts t;
  t.passengers = std::to_string(passengers);
  // Names in a list read "A, B, C": a separator between two names, none after the last.
  auto join = [&names](int from, int to) {
    std::string list;
    for (int i = from; i < to; ++i)
      list += (list.empty() ? "" : ", ") + names[static_cast<std::size_t>(i)];
    return list;
  };
  // Modes that do not name their stops leave both lists empty.
  if (rules.namesStops) {
    t.pickUps = join(0, P);
    t.drops = rules.drops == DropStops::FinalStop ? join(std::max(L - 1, 0), L) : join(P, P + D);
  }
  t.time = shortestNumber(totalTime) + rules.timeUnit;
  return t;
}

// ---- the result

std::string minutesSeconds(float seconds) {
  const int minutes = static_cast<int>(seconds) / 60;
  const int rest = static_cast<int>(std::floor(std::fmod(seconds, 60.0f)));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, rest);
  return buf;
}

// Half the coin value in whole coins: 4 passengers and 301 coins give 80 + 150 = 230.
int failureReward(int passengers, int totalCoins) { return passengers * 20 + totalCoins / 2; }

std::string failureSummary(float totalTime, int carried, int fines, int reward) {
  // A failed task credits nothing: the last two lines are what it would have paid, before and
  // after the fines (the panel's captions say so).
  return minutesSeconds(totalTime) + "\n" + std::to_string(carried) + "\n" + std::to_string(fines) +
         "\n" + std::to_string(reward) + "\n" + std::to_string(reward - fines);
}

int deliveredRiders(bool accepted, bool stillRunning, int taskPassengers) {
  return accepted && !stillRunning ? taskPassengers : 1;
}

std::string finesLine(int fines) { return fines > 0 ? "-" + std::to_string(fines) : "0"; }

// An empty result and 0 differ: 3 passengers, 200 coins and 300 in fines give 0 for a served task,
// while an unserved one has no reward at all.
std::optional<int> completionReward(bool served, int passengers, int totalCoins, int fines) {
  if (!served) return std::nullopt;
  return std::max(0, passengers * 20 + totalCoins - fines);
}

// Replaying an older level changes nothing: stored 4 with selected 2 stays 4, with selected 4
// becomes 5. Progress grows by one step however far ahead the selected level is.
int advancedProgress(int stored, int selected) {
  if (stored > 9) return 10;
  return selected >= stored ? stored + 1 : stored;
}

bool canBuyExtraTime(int coins) { return coins >= kExtraTimeCoins; }

}  // namespace game
