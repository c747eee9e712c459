#include "game/level/task_controller.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>

#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/nav/nav_system.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/store/settings_store.hpp"
#include "game/level/bus_stop_passengers_handler_by_mode.hpp"
#include "game/level/parking_controller.hpp"
#include "game/level/pasenger_handler.hpp"
#include "game/play/game_play_controller.hpp"
#include "game/play/scene_switches.hpp"
#include "game/services/ads_manager.hpp"
#include "game/state/game_manager.hpp"
#include "game/state/settings_keys.hpp"
#include "game/state/sound_manager.hpp"

namespace game {

namespace {

void setText(const cb::Ref<cb::ui::Text>& label, std::string text) {
  if (auto* t = label.get()) t->setText(std::move(text));
}

void clickSound() { playClickSound(); }
using ads::hideBanner;
using ads::showBanner;

cb::SettingsStore* store() { return cb::SettingsStore::current(); }

int mode() { return GameManager::Instance()->currentSelectedBus; }

// 120 for 120.0, 90.5 for 90.5.
std::string shortest(float v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Stored progress after completing `selected`: one more when the level played is the newest
// open one or beyond, never above 10.
int advancedProgress(int stored, int selected) {
  if (stored > 9) return 10;
  return selected >= stored ? stored + 1 : stored;
}

void logCompleted() {
  auto* s = store();
  if (!s) return;
  cb::logDebug("completedtask" + std::to_string(s->getInt(keys::CurrentLevel)) +
               std::to_string(s->getInt(keys::SelectedLevel)));
}

}  // namespace

std::string TaskController::minutesSeconds(float seconds) {
  const int minutes = static_cast<int>(seconds) / 60;
  const int rest = static_cast<int>(std::floor(std::fmod(seconds, 60.0f)));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, rest);
  return buf;
}

// ---- set-up

void TaskController::awake() {
  if (!gmController) gmController = GamePlayController::gm ? GamePlayController::gm : findSingle<GamePlayController>();
  if (!busStopPassengersHandler) busStopPassengersHandler = findSingle<BusStopPassengersHandlerByMode>();
  setShown(objectivePnl, false);
  setShown(taskBtnPnl, false);
  currentBusStopForPathMakerTarget = 0;
}

void TaskController::start() {
  if (!buildTaskAtStart) return;
  buildTask();
  OpenObjectivePanel();
}

void TaskController::update() {
  if (!afterAssignTaskTimer) return;
  taskTimerValue -= static_cast<float>(time().deltaTime);
  if (taskTimerValue <= 0) {
    taskTimerValue = 0;
    setText(timerText, minutesSeconds(0));
    afterAssignTaskTimer = false;
    AfterCompleteTaskFailed();
    return;
  }
  setText(timerText, minutesSeconds(taskTimerValue));
}

void TaskController::buildTask() {
  setAllDistances();
  resetTriggerOfUsableBusStops();
  makePassengers();
  switch (mode()) {
    case 0: split(currentProfile.Passengers, currentProfile.dropStops); break;
    case 1: splitForMode2(currentProfile.Passengers); break;
    case 2: splitForMode3(currentProfile.Passengers, currentProfile.dropStops); break;
    default: break;
  }
}

bool TaskController::runsStop(const ParkingController* bay) const {
  if (!taskRunning || !bay) return false;
  return std::any_of(busStopWithDistances.begin(), busStopWithDistances.end(),
                     [bay](const BusStopsWithDistances& e) { return e.parkingControl.get() == bay; });
}

// ---- building the task

void TaskController::setAllDistances() {
  const int m = mode();
  const std::vector<BusStopProfiles>* profiles = m == 0   ? &busStopProfiles
                                                 : m == 1 ? &busStopProfilesMode2
                                                 : m == 2 ? &busStopProfilesMode3
                                                          : nullptr;
  const int index = store() ? store()->getInt(keys::selectedLevelOf(m), 0) : 0;
  currentProfile = profiles && index >= 0 && index < static_cast<int>(profiles->size()) ? (*profiles)[index]
                                                                                         : BusStopProfiles{};

  busStopWithDistances.clear();
  BusStopPassengersHandlerByMode* handler = busStopPassengersHandler.get();
  if (!handler) return;
  GamePlayController* gm = gmController.get();
  cb::SceneObject* bus = gm ? gm->currentPlayer.get() : nullptr;
  for (const auto& stop : handler->stopsOf(m)) {
    cb::SceneObject* o = stop.get();
    ParkingController* bay = o ? o->getInChildren<ParkingController>(true) : nullptr;
    if (!bay) continue;
    bay->passengers.clear();
    float distance = 0;
    // Corner count of the drivable path; an unreachable stop counts 0 and so comes first.
    if (m != 1 && bus) {
      const glm::vec3 from = bus->position(), to = bay->object().position();
      cb::NavPath path;
      if (findPath) path = findPath(from, to);
      else if (auto* nav = engine().system<cb::NavSystem>()) path = nav->findPath(from, to, cb::NavKind::Drivable);
      if (path.found()) distance = static_cast<float>(path.corners.size());
    }
    busStopWithDistances.push_back({bay->NameThisPoint, stop, bay, distance});
  }

  auto& list = busStopWithDistances;
  const int L = static_cast<int>(list.size());
  const int P = std::clamp(currentProfile.pickUpStops, 0, L);
  const int D = std::clamp(currentProfile.dropStops, 0, L - P);
  auto byDistance = [](const BusStopsWithDistances& a, const BusStopsWithDistances& b) { return a.distance < b.distance; };
  auto setActive = [&](int i, bool on) {
    if (i >= 0 && i < L)
      if (auto* o = list[i].busStop.get()) o->setActive(on);
  };

  if (m == 0 || m == 2) {
    std::stable_sort(list.begin(), list.end(), byDistance);
  } else if (m == 1 && L > 0) {
    // The last stop of the array is the route's end; the others come in a fresh random order.
    BusStopsWithDistances last = list.back();
    std::mt19937 rng(static_cast<std::mt19937::result_type>(cb::Random::get().next()));
    std::vector<std::pair<std::uint32_t, BusStopsWithDistances>> keyed;
    for (auto& e : list) keyed.emplace_back(rng(), e);
    std::stable_sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) { return a.first < b.first; });
    list.clear();
    for (auto& [key, e] : keyed)
      if (!(e == last)) list.push_back(e);
    list.push_back(last);
  }

  if (m == 0) {
    for (int i = P + D; i < L; ++i) setActive(i, false);
  } else if (m == 1) {
    for (int i = std::max(P + D - 1, 0); i < L; ++i) setActive(i, false);
    setActive(L - 1, true);
  } else if (m == 2) {
    for (int i = P; i < L - D; ++i) setActive(i, false);
    // The D farthest move up behind the pick-up stops, nearest first.
    int k = 0;
    for (int i = P; i < L; ++i) {
      auto* o = list[i].busStop.get();
      if (o && o->activeSelf()) {
        std::swap(list[i], list[P + k]);
        ++k;
      }
    }
  }

  setText(noOFPassenger, std::to_string(currentProfile.Passengers));
  std::string pick, drop;
  if (m == 1 || m == 2)
    for (int i = 0; i < P; ++i) pick += list[i].name + ", ";
  if (m == 1 && L > 0) drop = list.back().name + ", ";
  if (m == 2)
    for (int i = P; i < P + D; ++i) drop += list[i].name + ", ";
  setText(pickUpPlaces, pick);
  setText(dropPlaces, drop);
  setText(totalTimeTxt, shortest(currentProfile.totalTime) + (m == 1 ? "" : " S"));
}

void TaskController::resetTriggerOfUsableBusStops() {
  const int L = static_cast<int>(busStopWithDistances.size());
  const int P = currentProfile.pickUpStops, D = currentProfile.dropStops;
  auto mark = [&](int i, bool loadable) {
    if (i < 0 || i >= L) return;
    if (auto* bay = busStopWithDistances[i].parkingControl.get()) bay->isLoadablePoint = loadable;
  };
  if (mode() == 1) {
    for (int i = 0; i <= P + D - 2; ++i) mark(i, i < P);
    mark(L - 1, false);
  } else {
    for (int i = 0; i <= P + D - 1; ++i) mark(i, i < P);
  }
}

void TaskController::makePassengers() {
  const int P = std::min(currentProfile.pickUpStops, static_cast<int>(busStopWithDistances.size()));
  if (P <= 0) return;
  for (int n = 0; n < currentProfile.Passengers; ++n) {
    const BusStopsWithDistances& stop = busStopWithDistances[n % P];
    ParkingController* bay = stop.parkingControl.get();
    if (!bay) continue;
    cb::SceneObject& o = makePassengerBody ? makePassengerBody(engine(), n) : engine().createObject("");
    o.name = "TaskPassenger" + std::to_string(n);
    auto* handler = o.add<pasengerHandler>();
    handler->passengerStopName = stop.name;
    // Each stop's own passenger i stands on its waiting spot i, as the bay lines them up.
    const std::size_t slot = bay->passengers.size();
    if (!bay->passengerPos.empty())
      if (auto* spot = bay->passengerPos[slot % bay->passengerPos.size()].get())
        o.setPositionAndRotation(spot->position(), spot->rotation());
    bay->passengers.emplace_back(&o);
    totalInstantiatePassengers.emplace_back(handler);
  }
}

// ---- drop stops of the passengers

namespace {

// Shares of `passs` over `no` stops, the larger ones last; passengers in list order, the last
// stop taking whoever is left. `nameOf(i)` names drop stop i (empty: leave the passenger as is).
template <class NameOf>
void handOut(std::vector<cb::Ref<pasengerHandler>>& passengers, int passs, int no, NameOf nameOf) {
  if (no <= 0) return;
  if (passs < no) {
    cb::logDebug("Error");
    return;
  }
  const int base = passs / no, r = passs % no;
  int stop = 0, used = 0;
  for (auto& ref : passengers) {
    while (stop < no - 1 && used >= (stop < no - r ? base : base + 1)) {
      ++stop;
      used = 0;
    }
    ++used;
    const std::string* name = nameOf(stop);
    if (auto* p = ref.get(); p && name) p->unLoadBusStopName = *name;
  }
}

}  // namespace

void TaskController::split(int passs, int no) {
  const int P = currentProfile.pickUpStops;
  handOut(totalInstantiatePassengers, passs, no, [&](int i) -> const std::string* {
    const int e = P + i;
    return e >= 0 && e < static_cast<int>(busStopWithDistances.size()) ? &busStopWithDistances[e].name : nullptr;
  });
}

// After the compaction the drop stops stand at P..P+D-1, so mode 2 shares out over them as mode 0.
void TaskController::splitForMode3(int passs, int no) { split(passs, no); }

void TaskController::splitForMode2(int passs) {
  if (busStopWithDistances.empty()) return;
  const std::string& last = busStopWithDistances.back().name;
  for (int i = 0; i < passs && i < static_cast<int>(totalInstantiatePassengers.size()); ++i)
    if (auto* p = totalInstantiatePassengers[i].get()) p->unLoadBusStopName = last;
}

void TaskController::setUnloadNamesOfPassengerStops() {
  const int P = currentProfile.pickUpStops, D = currentProfile.dropStops;
  for (int e = P; e < P + D && e < static_cast<int>(busStopWithDistances.size()); ++e)
    for (auto& ref : totalInstantiatePassengers)
      if (auto* p = ref.get()) p->unLoadBusStopName = busStopWithDistances[e].name;
}

// ---- objective panel and guidance

void TaskController::OpenObjectivePanel() {
  setShown(objectivePnl, true);
  setShown(taskBtnPnl, false);
  setText(objectivetext, std::to_string(GameManager::Instance()->selectedLevel + 1));
  currentBusStopForPathMakerTarget = 0;
  if (auto* gm = gmController.get()) gm->totalFine = gm->totalFineChallan = 0;
  clickSound();
}

void TaskController::objectiveSelectBtnAction() {
  taskAccepted = true;
  engine().setTimeScale(1);
  clickSound();
  setShown(objectivePnl, false);
  setShown(taskBtnPnl, false);
  // Guiding to the first stop moves the index on by one, as accepting does.
  nextBusStopFotPathMakerTarget();
  setShown(timerPnl, true);
  afterAssignTaskTimer = true;
  taskRunning = true;
  taskTimerValue = currentProfile.totalTime;
  if (auto* gm = gmController.get()) {
    if (auto* v = gm->currentV3.get()) v->resetDistanceMeter();
    gm->totalFine = gm->totalFineChallan = 0;
  }
  setAudioPaused(false);
}

void TaskController::objectiveDeclineBtnAction() {
  engine().setTimeScale(1);
  clickSound();
  for (auto& e : busStopWithDistances)
    if (auto* o = e.busStop.get()) o->setActive(true);
  setShown(objectivePnl, false);
  setShown(taskBtnPnl, false);
  busStopWithDistances.clear();
  taskRunning = false;
}

namespace {

// Mode 1 goes through its pick-up stops and then straight to the final stop.
int guidedEntry(int t, int pickUps, int count) {
  if (mode() == 1 && t >= pickUps) return count - 1;
  return t;
}

}  // namespace

void TaskController::nextBusStopFotPathMakerTarget() {
  const int L = static_cast<int>(busStopWithDistances.size());
  const int e = guidedEntry(currentBusStopForPathMakerTarget, currentProfile.pickUpStops, L);
  if (e >= 0 && e < L)
    if (auto* bay = busStopWithDistances[e].parkingControl.get()) {
      if (auto* gm = gmController.get()) gm->setTargetOfMapPathMaker(&bay->object());
      bay->resetTriggerHandlers();
    }
  currentBusStopForPathMakerTarget += 1;
}

void TaskController::moveToLocation() {
  const int L = static_cast<int>(busStopWithDistances.size());
  const int e = guidedEntry(currentBusStopForPathMakerTarget - 1, currentProfile.pickUpStops, L);
  if (e < 0 || e >= L) return;
  ParkingController* bay = busStopWithDistances[e].parkingControl.get();
  GamePlayController* gm = gmController.get();
  cb::SceneObject* bus = gm ? gm->currentPlayer.get() : nullptr;
  const int busIndex = mode();
  if (!bay || !bus || busIndex < 0 || busIndex >= static_cast<int>(bay->parkingPos.size())) return;
  cb::SceneObject* spot = bay->parkingPos[busIndex].get();
  if (!spot) return;
  if (auto* body = bus->get<cb::RigidBody>()) {
    body->setPosition(spot->position());
    body->setRotation(spot->rotation());
  } else {
    bus->setPositionAndRotation(spot->position(), spot->rotation());
  }
}

void TaskController::resetTaskValues() {
  for (auto& e : busStopWithDistances)
    if (auto* o = e.busStop.get()) o->setActive(true);
  for (auto& ref : totalInstantiatePassengers)
    if (auto* p = ref.get()) engine().destroy(p->object());
  totalInstantiatePassengers.clear();
  busStopWithDistances.clear();
  currentBusStopForPathMakerTarget = 0;
  setShown(timerPnl, false);
  afterAssignTaskTimer = false;
  taskRunning = false;
}

void TaskController::taskTimerStatus(bool status) { afterAssignTaskTimer = status; }

// ---- the end of a task

void TaskController::AfterCompleteTask() {
  // Who was delivered: the task's passengers when it was taken on and served to its end, else the
  // trip's one rider (the trip ending first, or the task turned down).
  const int delivered = taskAccepted && !taskRunning ? currentProfile.Passengers : 1;
  setText(taskCompleteResultTxt, std::to_string(delivered));
  int fines = 0;
  if (GamePlayController* gm = gmController.get()) fines = gm->totalFine + gm->totalFineChallan;
  setText(taskCompleteFinesTxt, fines > 0 ? "-" + std::to_string(fines) : "0");
  setShown(taskCompleteRewardRow, false);
  engine().setTimeScale(0.001);
  // A finished task neither counts down nor fails behind the panel.
  afterAssignTaskTimer = false;
  taskRunning = false;
  if (auto* b = taskCompletePnlCloseBtn.get()) {
    b->onClick.removeAllListeners();
    cb::Ref<TaskController> self = this;
    b->onClick.addListener([self] {
      if (auto* t = self.get()) t->TaskCompletePanelClose();
    });
  }
  if (auto* s = store()) {
    const int selected = GameManager::Instance()->selectedLevel;
    s->setInt(keys::CurrentLevel, advancedProgress(s->getInt(keys::CurrentLevel), selected));
    const std::string own = keys::currentLevelOf(mode());
    s->setInt(own, advancedProgress(s->getInt(own), selected));
  }
  logCompleted();
  setShown(taskCompletePnl, true);
  showBanner();
}

void TaskController::AfterCompleteTaskFailed() {
  showBanner();
  engine().setTimeScale(0.001);
  afterAssignTaskTimer = false;
  taskRunning = false;
  const int reward = currentProfile.Passengers * 20 + currentProfile.totalCoins / 2;
  if (auto* img = taskStarImg.get()) img->setFillAmount(0);
  GamePlayController* gm = gmController.get();
  const int fines = gm ? gm->totalFine + gm->totalFineChallan : 0;
  setText(taskCompleteValuesTxt, minutesSeconds(currentProfile.totalTime) + "\n" + "0" + "\n" + std::to_string(fines) +
                                     "\n" + std::to_string(reward) + "\n" + std::to_string(reward - fines));
  if (auto* b = skipbutton.get()) {
    b->onClick.removeAllListeners();
    cb::Ref<TaskController> self = this;
    b->onClick.addListener([self] {
      if (auto* t = self.get()) t->TaskCompletePanelClose();
    });
    b->onClick.addListener([self] {
      auto* t = self.get();
      GamePlayController* c = t ? t->gmController.get() : nullptr;
      if (c) setShown(c->losePnl, true);
    });
  }
  setShown(taskfailPnl, true);
}

void TaskController::TaskCompletePanelClose() {
  hideBanner();
  clickSound();
  logCompleted();
  if (cb::Scene* scene = engine().activeScene()) engine().loadScene(scene->name());
}

// ---- extra time

namespace {

void resumeWithExtraTime(TaskController& t) {
  setShown(t.taskCompletePnl, false);
  setShown(t.taskfailPnl, false);
  t.taskTimerValue = 60;
  // The countdown runs again, or the bought minute would never pass.
  t.afterAssignTaskTimer = true;
  t.taskRunning = !t.busStopWithDistances.empty();
  t.engine().setTimeScale(1);
}

}  // namespace

void TaskController::AddTimeWithReward() {
  auto* s = store();
  const int coins = s ? s->getInt(keys::Coins, 0) : 0;
  if (coins < 150) return;
  if (auto* gm = gmController.get()) gm->coinsUpdate(-150);
  s->setInt(keys::Coins, coins - 150);
  resumeWithExtraTime(*this);
}

void TaskController::watchVideo2xCoins() {
  clickSound();
  AdsManager::RewardType = 3;
  if (auto* ads = AdsManager::instance.get()) ads->Show_Rewarded();
}

void TaskController::afterWatchVideo2XCoin() { resumeWithExtraTime(*this); }

// ---- seeing inside

void BusStopProfiles::describe(cb::Fields& f) {
  f.field("playerPosition", playerPosition);
  f.field("Passengers", Passengers);
  f.field("pickUpStops", pickUpStops);
  f.field("dropStops", dropStops);
  f.field("totalTime", totalTime);
  f.field("totalCoins", totalCoins);
}

void BusStopsWithDistances::describe(cb::Fields& f) {
  f.field("name", name);
  f.field("busStop", busStop);
  f.field("parkingControl", parkingControl);
  f.field("distance", distance);
}

void TaskController::describe(cb::Fields& f) {
  f.field("gmController", gmController);
  f.field("busStopPassengersHandler", busStopPassengersHandler);
  f.field("busStopProfiles", busStopProfiles);
  f.field("busStopProfilesMode2", busStopProfilesMode2);
  f.field("busStopProfilesMode3", busStopProfilesMode3);
  f.field("objectivePnl", objectivePnl);
  f.field("taskBtnPnl", taskBtnPnl);
  f.field("timerPnl", timerPnl);
  f.field("taskCompletePnl", taskCompletePnl);
  f.field("taskfailPnl", taskfailPnl);
  f.field("taskCompletePnlCloseBtn", taskCompletePnlCloseBtn);
  f.field("skipbutton", skipbutton);
  f.field("noOFPassenger", noOFPassenger);
  f.field("pickUpPlaces", pickUpPlaces);
  f.field("dropPlaces", dropPlaces);
  f.field("totalTimeTxt", totalTimeTxt);
  f.field("taskCompleteValuesTxt", taskCompleteValuesTxt);
  f.field("taskStarImg", taskStarImg);
  f.field("objectivetext", objectivetext);
  f.field("timerText", timerText);
  f.field("taskTotalTimerTxt", taskTotalTimerTxt);
  f.field("buildTaskAtStart", buildTaskAtStart);
  f.field("currentProfile", currentProfile);
  f.field("busStopWithDistances", busStopWithDistances);
  f.field("totalInstantiatePassengers", totalInstantiatePassengers);
  f.field("currentBusStopForPathMakerTarget", currentBusStopForPathMakerTarget);
  f.field("afterAssignTaskTimer", afterAssignTaskTimer);
  f.field("taskTimerValue", taskTimerValue);
  f.field("taskRunning", taskRunning);
}

void TaskController::operations(cb::Operations& ops) {
  ops.add("buildTask", &TaskController::buildTask);
  ops.add("setAllDistances", &TaskController::setAllDistances);
  ops.add("resetTriggerOfUsableBusStops", &TaskController::resetTriggerOfUsableBusStops);
  ops.add("makePassengers", &TaskController::makePassengers);
  ops.add("splitForMode2", &TaskController::splitForMode2);
  ops.add("setUnloadNamesOfPassengerStops", &TaskController::setUnloadNamesOfPassengerStops);
  ops.add("OpenObjectivePanel", &TaskController::OpenObjectivePanel);
  ops.add("objectiveSelectBtnAction", &TaskController::objectiveSelectBtnAction);
  ops.add("objectiveDeclineBtnAction", &TaskController::objectiveDeclineBtnAction);
  ops.add("nextBusStopFotPathMakerTarget", &TaskController::nextBusStopFotPathMakerTarget);
  ops.add("moveToLocation", &TaskController::moveToLocation);
  ops.add("resetTaskValues", &TaskController::resetTaskValues);
  ops.add("taskTimerStatus", &TaskController::taskTimerStatus);
  ops.add("AfterCompleteTask", &TaskController::AfterCompleteTask);
  ops.add("AfterCompleteTaskFailed", &TaskController::AfterCompleteTaskFailed);
  ops.add("TaskCompletePanelClose", &TaskController::TaskCompletePanelClose);
  ops.add("watchVideo2xCoins", &TaskController::watchVideo2xCoins);
  ops.add("AddTimeWithReward", &TaskController::AddTimeWithReward);
  ops.add("afterWatchVideo2XCoin", &TaskController::afterWatchVideo2XCoin);
}

}  // namespace game
