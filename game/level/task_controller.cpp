/*
 * Runs a timed bus task from set-up to reward. buildTask picks the profile, orders the stops into
 * busStopWithDistances, creates the passengers and names their drop stops; guidance later finds
 * its stops by position in that list. Accepting the task starts the countdown in update and leads
 * the bus to the first stop. The task ends in AfterCompleteTask or, when time runs out, in
 * AfterCompleteTaskFailed; both slow the clock almost to a standstill and show a panel. From there
 * the scene is loaded again, the lose panel opens, or extra time puts the task back in play.
 */
#include "game/level/task_controller.hpp"

#include <algorithm>
#include <optional>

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
#include "game/level/task_plan.hpp"
#include "game/play/game_play_controller.hpp"
#include "game/play/scene_switches.hpp"
#include "game/services/ads_manager.hpp"
#include "game/state/game_manager.hpp"
#include "game/state/settings_keys.hpp"
#include "game/state/sound_manager.hpp"
#include "game/ui/loading_layer.hpp"

namespace game {

namespace {

// An unset label is skipped, so a scene may leave out texts it does not show.
void setText(const cb::Ref<cb::ui::Text>& label, std::string text) {
  if (auto* t = label.get()) t->setText(std::move(text));
}

void clickSound() { playClickSound(); }
using ads::hideBanner;
using ads::showBanner;

cb::SettingsStore* store() { return cb::SettingsStore::current(); }

// The selected bus's index doubles as the task mode and, in moveToLocation, as the index of the
// parking spot.
int mode() { return GameManager::Instance()->currentSelectedBus; }
// Empty when the selected bus has no task mode; setAllDistances then leaves the stop list empty.
std::optional<TaskMode> taskMode() { return taskModeOf(mode()); }

// Worked out anew from the current list on each call, so the result can change once the list is
// cleared.
TaskSize sizeOf(const TaskController& t) {
  return taskSize(static_cast<int>(t.busStopWithDistances.size()), t.currentProfile.pickUpStops,
                  t.currentProfile.dropStops);
}

const std::vector<BusStopProfiles>& profilesOf(const TaskController& t, TaskMode m) {
  switch (m) {
    case TaskMode::NearestStops:
      return t.busStopProfiles;
    case TaskMode::RandomToFinalStop:
      return t.busStopProfilesMode2;
    case TaskMode::NearPickUpsFarDrops:
      return t.busStopProfilesMode3;
  }
  // Reached only by a value outside the enum, as the switch has no default case.
  return t.busStopProfiles;
}

// Names each passenger the stop of its entry; -1 or an entry past the list leaves it as it is.
void nameDropStops(TaskController& t, const std::vector<int>& entries) {
  const int L = static_cast<int>(t.busStopWithDistances.size());
  // Entry i belongs to passenger i. With three stops, the entries {2, -1} send passenger 0 to the
  // last stop and leave passenger 1's name as it was.
  for (std::size_t i = 0; i < entries.size() && i < t.totalInstantiatePassengers.size(); ++i) {
    const int e = entries[i];
    if (e < 0 || e >= L) continue;
    if (auto* p = t.totalInstantiatePassengers[i].get())
      p->unLoadBusStopName = t.busStopWithDistances[e].name;
  }
}

// Adds up both fine counters; without a controller there are no fines.
int finesOf(const TaskController& t) {
  const GamePlayController* gm = t.gmController.get();
  return gm ? gm->totalFine + gm->totalFineChallan : 0;
}

int carriedOf(const TaskController& t) {
  const GamePlayController* gm = t.gmController.get();
  return gm ? gm->stopService.carried : 0;
}

int passengerCount(const TaskController& t) {
  return static_cast<int>(t.totalInstantiatePassengers.size());
}

// The complete panel's reward line, shown and credited for a task served to its end. The panel
// stays up until the level reloads, so a second completion behind it (the trip's drop bay) pays
// nothing more.
void creditCompletionReward(TaskController& t) {
  // Served means accepted, no longer running and with the stop list empty, the state
  // resetTaskValues leaves after an accepted task. AfterCompleteTask clears taskRunning only after
  // this call, so a task still running at this point does not count as served.
  const bool served = t.taskAccepted && !t.taskRunning && t.busStopWithDistances.empty();
  const std::optional<int> reward = completionReward(served, t.currentProfile.Passengers,
                                                     t.currentProfile.totalCoins, finesOf(t));
  // The panel itself marks the payment: AfterCompleteTask shows it only after this function has
  // run, so a first completion finds it hidden.
  const bool alreadyPaid = shown(t.taskCompletePnl);
  setShown(t.taskCompleteRewardRow, reward.has_value());
  // Doubling nothing is no offer: the button shows only beside a reward.
  if (!alreadyPaid) setShown(t.watchVideo2xBtn, reward.value_or(0) > 0);
  if (!reward) return;
  if (cb::SceneObject* row = t.taskCompleteRewardRow.get())
    if (cb::SceneObject* value = row->find("Value"))
      if (auto* label = value->get<cb::ui::Text>()) label->setText(std::to_string(*reward));
  if (GamePlayController* gm = t.gmController.get(); gm && !alreadyPaid) {
    gm->coinsUpdate(*reward);
    // Kept for afterWatchVideo2XCoin: a reward of 200 is credited here and the same 200 once more
    // after the video.
    t.completionRewardPaid = *reward;
  }
}

void logCompleted() {
  auto* s = store();
  if (!s) return;
  // The two numbers run together without a separator: levels 3 and 12 log completedtask312.
  cb::logDebug("completedtask" + std::to_string(s->getInt(keys::CurrentLevel)) +
               std::to_string(s->getInt(keys::SelectedLevel)));
}

}  // namespace

// The game:: prefix is needed: without it the name would find this member, which would then call
// itself without end.
std::string TaskController::minutesSeconds(float seconds) { return game::minutesSeconds(seconds); }

// ---- set-up

void TaskController::awake() {
  // A reference set beforehand wins; the controller's static instance comes next and a search of
  // the scene last.
  if (!gmController)
    gmController =
        GamePlayController::gm ? GamePlayController::gm : findSingle<GamePlayController>();
  if (!busStopPassengersHandler)
    busStopPassengersHandler = findSingle<BusStopPassengersHandlerByMode>();
  setShown(objectivePnl, false);
  setShown(taskBtnPnl, false);
  currentBusStopForPathMakerTarget = 0;
}

void TaskController::start() {
  // With buildTaskAtStart off nothing happens here, the objective panel included, and buildTask
  // has to be called from elsewhere.
  if (!buildTaskAtStart) return;
  buildTask();
  // The level number is on the panel from the start, also when the task is taken on before the
  // panel has opened.
  setText(objectivetext, std::to_string(GameManager::Instance()->selectedLevel + 1));
  if (openObjectiveAtStart) OpenObjectivePanel();
}

void TaskController::update() {
  if (!afterAssignTaskTimer) return;
  taskTimerValue -= static_cast<float>(time().deltaTime);
  // A frame that overshoots, say 0.02 s passed with 0.01 s left, ends at exactly 0. The flag goes
  // down as well, so the failure is reported once per countdown.
  if (taskTimerValue <= 0) {
    taskTimerValue = 0;
    setText(timerText, minutesSeconds(0));
    afterAssignTaskTimer = false;
    AfterCompleteTaskFailed();
    return;
  }
  setText(timerText, minutesSeconds(taskTimerValue));
}

// The order matters: passengers are dealt out over the ordered stops, and the split can name drop
// stops only for passengers that already exist.
void TaskController::buildTask() {
  setAllDistances();
  resetTriggerOfUsableBusStops();
  makePassengers();
  const auto m = taskMode();
  if (!m) return;
  switch (rulesOf(*m).split) {
    case PassengerSplit::Evenly:
      split(currentProfile.Passengers, currentProfile.dropStops);
      break;
    case PassengerSplit::AllToFinalStop:
      splitForMode2(currentProfile.Passengers);
      break;
    case PassengerSplit::EvenlyOverMovedUp:
      splitForMode3(currentProfile.Passengers, currentProfile.dropStops);
      break;
  }
}

// Looks through the whole list, so a stop that setAllDistances kept in it but switched off as
// unused matches too.
bool TaskController::runsStop(const ParkingController* bay) const {
  if (!taskRunning || !bay) return false;
  return std::any_of(
      busStopWithDistances.begin(), busStopWithDistances.end(),
      [bay](const BusStopsWithDistances& e) { return e.parkingControl.get() == bay; });
}

// ---- building the task

void TaskController::setAllDistances() {
  const int stored = mode();
  const auto m = taskModeOf(stored);
  // The selected level is stored per mode, so the key is built from the mode number; without a
  // store the first profile is taken.
  const int index = store() ? store()->getInt(keys::selectedLevelOf(stored), 0) : 0;
  const std::vector<BusStopProfiles>* profiles = m ? &profilesOf(*this, *m) : nullptr;
  // An index outside the mode's profiles gives a default profile instead of reading past the end.
  currentProfile = profiles && index >= 0 && index < static_cast<int>(profiles->size())
                       ? (*profiles)[index]
                       : BusStopProfiles{};

  // Cleared before the early return, so a mode without a task does not keep the stops of an
  // earlier build.
  busStopWithDistances.clear();
  BusStopPassengersHandlerByMode* handler = busStopPassengersHandler.get();
  if (!handler || !m) return;
  const TaskRules& rules = rulesOf(*m);
  GamePlayController* gm = gmController.get();
  cb::SceneObject* bus = gm ? gm->currentPlayer.get() : nullptr;
  std::vector<BusStopsWithDistances> stops;
  std::vector<float> distances;
  for (const auto& stop : handler->stopsOf(stored)) {
    cb::SceneObject* o = stop.get();
    ParkingController* bay = o ? o->getInChildren<ParkingController>(true) : nullptr;
    if (!bay) continue;
    // makePassengers chooses waiting spots by the size of this list, so leftovers would shift the
    // new passengers along.
    bay->passengers.clear();
    float distance = 0;
    // Corner count of the drivable path; an unreachable stop counts 0 and so comes first.
    if (rules.order == StopOrder::ByPathCorners && bus) {
      const glm::vec3 from = bus->position(), to = bay->object().position();
      cb::NavPath path;
      // A findPath function, when set, takes the place of the navigation system.
      if (findPath) path = findPath(from, to);
      else if (auto* nav = engine().system<cb::NavSystem>())
        path = nav->findPath(from, to, cb::NavKind::Drivable);
      if (path.found()) distance = static_cast<float>(path.corners.size());
    }
    // Both lists grow together and skip stops without a bay, so a position in distances is the
    // same position in stops.
    stops.push_back({bay->NameThisPoint, stop, bay, distance});
    distances.push_back(distance);
  }

  // Only a random order draws from the game's random stream.
  const std::uint32_t seed = rules.order == StopOrder::RandomThenFinal && !stops.empty()
                                 ? static_cast<std::uint32_t>(cb::Random::get().next())
                                 : 0;
  const StopPlan plan =
      planStops(*m, distances, currentProfile.pickUpStops, currentProfile.dropStops, seed);
  for (std::size_t i = 0; i < plan.order.size(); ++i) {
    // plan.order holds positions in stops: an order of 2, 0, 1 puts the third stop first.
    // plan.used is read by the new position, not the old one.
    busStopWithDistances.push_back(stops[static_cast<std::size_t>(plan.order[i])]);
    // Unused stops stay in the list but are switched off; objectiveDeclineBtnAction and
    // resetTaskValues switch the whole list on again.
    if (auto* o = busStopWithDistances.back().busStop.get()) o->setActive(plan.used[i]);
  }

  // Collected after the planning, so the objective texts receive the names in planned order.
  std::vector<std::string> names;
  for (const auto& e : busStopWithDistances) names.push_back(e.name);
  const ObjectiveTexts texts =
      objectiveTexts(*m, names, currentProfile.Passengers, currentProfile.pickUpStops,
                     currentProfile.dropStops, currentProfile.totalTime);
  setText(noOFPassenger, texts.passengers);
  setText(pickUpPlaces, texts.pickUps);
  setText(dropPlaces, texts.drops);
  setText(totalTimeTxt, texts.time);
  // A row with no stops to name (the nearest-stops mode names none) is left out, caption and all.
  for (const auto* row : {&pickUpPlaces, &dropPlaces})
    if (auto* t = row->get())
      if (cb::SceneObject* parent = t->object().parent()) parent->setActive(!t->text.empty());
}

void TaskController::resetTriggerOfUsableBusStops() {
  const auto m = taskMode();
  if (!m) return;
  const auto roles = stopRoles(*m, sizeOf(*this));
  // roles[i] belongs to entry i of the ordered list; a role without a value leaves the bay's
  // isLoadablePoint as it was.
  for (std::size_t i = 0; i < roles.size(); ++i)
    if (roles[i])
      if (auto* bay = busStopWithDistances[i].parkingControl.get())
        bay->isLoadablePoint = *roles[i];
}

void TaskController::makePassengers() {
  const int P = sizeOf(*this).pickUps;
  // Keeps the n % P below from dividing by zero. P also has to stay within the stop list, since n
  // % P indexes it.
  if (P <= 0) return;
  for (int n = 0; n < currentProfile.Passengers; ++n) {
    // Dealt out in turn: with 5 passengers and 2 pick-up stops, the first stop gets passengers 0,
    // 2 and 4 and the second gets 1 and 3.
    const BusStopsWithDistances& stop = busStopWithDistances[n % P];
    ParkingController* bay = stop.parkingControl.get();
    if (!bay) continue;
    cb::SceneObject& o =
        makePassengerBody ? makePassengerBody(engine(), n) : engine().createObject("");
    o.name = "TaskPassenger" + std::to_string(n);
    auto* handler = o.add<pasengerHandler>();
    handler->passengerStopName = stop.name;
    // Each stop's own passenger i stands on its waiting spot i, as the bay lines them up.
    const std::size_t slot = bay->passengers.size();
    // Spots are used again when a bay has more passengers than places: with 2 spots, its third
    // passenger (slot 2) goes to spot 0.
    if (!bay->passengerPos.empty())
      if (auto* spot = bay->passengerPos[slot % bay->passengerPos.size()].get())
        o.setPositionAndRotation(spot->position(), spot->rotation());
    // Must follow the reading of slot, because the size of this list is the next passenger's slot.
    bay->passengers.emplace_back(&o);
    // The order of creation is the passenger number that nameDropStops matches its entries to.
    totalInstantiatePassengers.emplace_back(handler);
  }
}

// ---- drop stops of the passengers

void TaskController::split(int passs, int no) {
  // With too few passengers for the drop stops nobody is named; the passengers keep the drop stop
  // name they had.
  if (tooFewPassengers(passs, no)) {
    cb::logDebug("Error");
    return;
  }
  nameDropStops(*this, evenDropEntries(passengerCount(*this), passs, no, sizeOf(*this).pickUps));
}

// After the compaction the drop stops stand at P..P+D-1, so mode 2 shares out over them as mode 0.
void TaskController::splitForMode3(int passs, int no) { split(passs, no); }

void TaskController::splitForMode2(int passs) {
  nameDropStops(*this, finalDropEntries(passengerCount(*this), passs, sizeOf(*this).stops));
}

// Sends the whole group to one entry; if commonDropEntry gives -1, nameDropStops changes nobody.
void TaskController::setUnloadNamesOfPassengerStops() {
  const int e = commonDropEntry(sizeOf(*this));
  nameDropStops(*this, std::vector<int>(totalInstantiatePassengers.size(), e));
}

// ---- objective panel and guidance

void TaskController::OpenObjectivePanel() {
  setShown(objectivePnl, true);
  setShown(taskBtnPnl, false);
  setText(objectivetext, std::to_string(GameManager::Instance()->selectedLevel + 1));
  // Guidance starts over, so accepting the task asks for guidance number 0.
  currentBusStopForPathMakerTarget = 0;
  if (auto* gm = gmController.get()) gm->totalFine = gm->totalFineChallan = 0;
  clickSound();
}

void TaskController::openObjectiveIfUndecided() {
  // Does nothing once the task is accepted, when the list is empty (as after a decline) or while
  // the panel is already open, so repeated calls do no more than one.
  if (taskAccepted || busStopWithDistances.empty() || shown(objectivePnl)) return;
  OpenObjectivePanel();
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
  // Has to be filled in the same call that starts the timer: with 0 left in it, the next update
  // would fail the task at once.
  taskTimerValue = currentProfile.totalTime;
  if (auto* gm = gmController.get()) {
    if (auto* v = gm->currentV3.get()) v->resetDistanceMeter();
    // Fines picked up since the panel opened are dropped; the task counts only those from here on.
    gm->totalFine = gm->totalFineChallan = 0;
  }
  setAudioPaused(false);
}

void TaskController::objectiveDeclineBtnAction() {
  engine().setTimeScale(1);
  clickSound();
  // Undoes the switching off in setAllDistances. It must come before the clear below, which drops
  // the references to the stops.
  for (auto& e : busStopWithDistances)
    if (auto* o = e.busStop.get()) o->setActive(true);
  setShown(objectivePnl, false);
  setShown(taskBtnPnl, false);
  busStopWithDistances.clear();
  taskRunning = false;
}

namespace {

// The entry guidance number `t` leads to; -1 for none.
int guided(const TaskController& task, int t) {
  const auto m = taskMode();
  return m ? guidedEntry(*m, t, sizeOf(task)) : -1;
}

}  // namespace

void TaskController::nextBusStopFotPathMakerTarget() {
  const int e = guided(*this, currentBusStopForPathMakerTarget);
  if (e >= 0)
    if (auto* bay = busStopWithDistances[e].parkingControl.get()) {
      if (auto* gm = gmController.get()) gm->setTargetOfMapPathMaker(&bay->object());
      bay->resetTriggerHandlers();
    }
  // Counts on even when no entry was found. Afterwards the number is one past the stop just guided
  // to, which is why moveToLocation takes 1 off again.
  currentBusStopForPathMakerTarget += 1;
}

void TaskController::moveToLocation() {
  const int e = guided(*this, currentBusStopForPathMakerTarget - 1);
  if (e < 0) return;
  ParkingController* bay = busStopWithDistances[e].parkingControl.get();
  GamePlayController* gm = gmController.get();
  cb::SceneObject* bus = gm ? gm->currentPlayer.get() : nullptr;
  const int busIndex = mode();
  // The spot is chosen by the selected bus: bus index 2 needs at least 3 entries in parkingPos,
  // otherwise the bus stays where it is.
  if (!bay || !bus || busIndex < 0 || busIndex >= static_cast<int>(bay->parkingPos.size())) return;
  cb::SceneObject* spot = bay->parkingPos[busIndex].get();
  if (!spot) return;
  // A bus with a rigid body is placed through that body; only one without it is moved directly.
  if (auto* body = bus->get<cb::RigidBody>()) {
    body->setPosition(spot->position());
    body->setRotation(spot->rotation());
  } else {
    bus->setPositionAndRotation(spot->position(), spot->rotation());
  }
}

// Keeps currentProfile and taskAccepted, which a later AfterCompleteTask reads for the passenger
// count and the reward.
void TaskController::resetTaskValues() {
  for (auto& e : busStopWithDistances)
    if (auto* o = e.busStop.get()) o->setActive(true);
  // The objects are destroyed while the references to them are still held; clearing the list first
  // would leave them standing in the scene.
  for (auto& ref : totalInstantiatePassengers)
    if (auto* p = ref.get()) engine().destroy(p->object());
  totalInstantiatePassengers.clear();
  busStopWithDistances.clear();
  currentBusStopForPathMakerTarget = 0;
  setShown(timerPnl, false);
  afterAssignTaskTimer = false;
  taskRunning = false;
}

// Stops or resumes the countdown alone; the time left and taskRunning stay as they are.
void TaskController::taskTimerStatus(bool status) { afterAssignTaskTimer = status; }

// ---- the end of a task

void TaskController::AfterCompleteTask() {
  // This line and creditCompletionReward both read taskRunning, so they must run before it is
  // cleared below.
  setText(taskCompleteResultTxt,
          std::to_string(deliveredRiders(taskAccepted, taskRunning, currentProfile.Passengers)));
  setText(taskCompleteFinesTxt, finesLine(finesOf(*this)));
  creditCompletionReward(*this);
  engine().setTimeScale(0.001);
  // A finished task neither counts down nor fails behind the panel.
  afterAssignTaskTimer = false;
  taskRunning = false;
  if (auto* b = taskCompletePnlCloseBtn.get()) {
    // A task can complete again while the panel is up; without this, one click would run a handler
    // for each completion.
    b->onClick.removeAllListeners();
    // The listener looks the controller up through this reference at click time, so a click after
    // the controller is gone does nothing.
    cb::Ref<TaskController> self = this;
    b->onClick.addListener([self] {
      if (auto* t = self.get()) t->TaskCompletePanelClose();
    });
  }
  if (auto* s = store()) {
    const int selected = GameManager::Instance()->selectedLevel;
    // Two records are moved on: the overall one and the one kept for the selected bus.
    s->setInt(keys::CurrentLevel, advancedProgress(s->getInt(keys::CurrentLevel), selected));
    const std::string own = keys::currentLevelOf(mode());
    s->setInt(own, advancedProgress(s->getInt(own), selected));
  }
  // Logged after the progress is stored, so the line carries the updated CurrentLevel.
  logCompleted();
  setShown(taskCompletePnl, true);
  showBanner();
}

void TaskController::AfterCompleteTaskFailed() {
  showBanner();
  engine().setTimeScale(0.001);
  afterAssignTaskTimer = false;
  taskRunning = false;
  if (auto* img = taskStarImg.get()) img->setFillAmount(0);
  // The reward in this text is only shown; this method credits no coins.
  setText(taskCompleteValuesTxt,
          failureSummary(currentProfile.totalTime, carriedOf(*this), finesOf(*this),
                         failureReward(currentProfile.Passengers, currentProfile.totalCoins)));
  if (auto* b = skipbutton.get()) {
    // Extra time lets the countdown run out a second time, so the listeners of the earlier failure
    // have to go first.
    b->onClick.removeAllListeners();
    cb::Ref<TaskController> self = this;
    // Turning the extra time down ends the level on the lose panel, whose Retry and Home lead on.
    // Playing the level again at once would replace the scene under the lose panel before the
    // player ever saw it.
    b->onClick.addListener([self] {
      if (auto* t = self.get()) t->closeFailurePanel();
    });
    // Checks the game controller separately, since the lose panel belongs to it and closing the
    // failure panel works without it.
    b->onClick.addListener([self] {
      auto* t = self.get();
      GamePlayController* c = t ? t->gmController.get() : nullptr;
      if (c) setShown(c->losePnl, true);
    });
  }
  setShown(taskfailPnl, true);
}

// Hides the panel and nothing more: the time scale and the task flags stay as
// AfterCompleteTaskFailed left them.
void TaskController::closeFailurePanel() {
  hideBanner();
  clickSound();
  logCompleted();
  setShown(taskfailPnl, false);
}

void TaskController::TaskCompletePanelClose() {
  hideBanner();
  clickSound();
  logCompleted();
  cb::Scene* scene = engine().activeScene();
  if (!scene) return;
  // Built again in stages behind the HUD's loading panel, its bar following the load.
  GamePlayController* c = gmController.get();
  // Without a loading panel the scene is loaded all the same, with null passed to loadingLayerOf.
  cb::SceneObject* loading = c ? c->loadingPnl.get() : nullptr;
  if (loading) loading->setActive(true);
  engine().loadScene(scene->name(), loadingLayerOf(loading));
}

// ---- extra time

namespace {

void resumeWithExtraTime(TaskController& t) {
  // The result panel's banner goes with it: play goes on, and the pedals must be clear.
  hideBanner();
  setShown(t.taskCompletePnl, false);
  setShown(t.taskfailPnl, false);
  // Replaces the time left instead of adding to it: with 20 s on the clock, play still goes on
  // with kExtraTimeSeconds.
  t.taskTimerValue = kExtraTimeSeconds;
  // The countdown runs again, or the bought minute would never pass.
  t.afterAssignTaskTimer = true;
  // Runs again only with stops left in the list, as runsStop looks for its bay there.
  t.taskRunning = !t.busStopWithDistances.empty();
  t.engine().setTimeScale(1);
}

}  // namespace

void TaskController::AddTimeWithReward() {
  auto* s = store();
  const int coins = s ? s->getInt(keys::Coins, 0) : 0;
  if (!canBuyExtraTime(coins)) return;
  if (auto* gm = gmController.get()) gm->coinsUpdate(-kExtraTimeCoins);
  // Computed from the count read before coinsUpdate, so the stored balance ends exactly one price
  // below that count.
  s->setInt(keys::Coins, coins - kExtraTimeCoins);
  resumeWithExtraTime(*this);
}

void TaskController::watchVideo2xCoins() {
  clickSound();
  // Set before the ad is requested, so the type is in place by the time Show_Rewarded runs.
  AdsManager::RewardType = 3;
  if (auto* ads = AdsManager::instance.get()) ads->Show_Rewarded();
}

void TaskController::afterWatchVideo2XCoin() {
  // The same reward event has two meanings: with the complete panel up it doubles the reward and
  // reloads the level, otherwise it gives extra time.
  if (!shown(taskCompletePnl)) {
    resumeWithExtraTime(*this);
    return;
  }
  // Paid once: a second reward event before the level reloads doubles nothing more.
  if (GamePlayController* gm = gmController.get(); gm && completionRewardPaid > 0)
    gm->coinsUpdate(completionRewardPaid);
  completionRewardPaid = 0;
  TaskCompletePanelClose();
}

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

// Lists the references and settings of the set-up first, then the running state from
// currentProfile on.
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
  f.field("openObjectiveAtStart", openObjectiveAtStart);
  f.field("watchVideo2xBtn", watchVideo2xBtn);
  f.field("currentProfile", currentProfile);
  f.field("busStopWithDistances", busStopWithDistances);
  f.field("totalInstantiatePassengers", totalInstantiatePassengers);
  f.field("currentBusStopForPathMakerTarget", currentBusStopForPathMakerTarget);
  f.field("afterAssignTaskTimer", afterAssignTaskTimer);
  f.field("taskTimerValue", taskTimerValue);
  f.field("taskRunning", taskRunning);
  f.field("taskAccepted", taskAccepted);
  f.field("completionRewardPaid", completionRewardPaid);
}

// The two-argument split and splitForMode3 are not offered here; buildTask reaches them with the
// numbers of the current profile.
void TaskController::operations(cb::Operations& ops) {
  ops.add("buildTask", &TaskController::buildTask);
  ops.add("setAllDistances", &TaskController::setAllDistances);
  ops.add("resetTriggerOfUsableBusStops", &TaskController::resetTriggerOfUsableBusStops);
  ops.add("makePassengers", &TaskController::makePassengers);
  ops.add("splitForMode2", &TaskController::splitForMode2);
  ops.add("setUnloadNamesOfPassengerStops", &TaskController::setUnloadNamesOfPassengerStops);
  ops.add("OpenObjectivePanel", &TaskController::OpenObjectivePanel);
  ops.add("openObjectiveIfUndecided", &TaskController::openObjectiveIfUndecided);
  ops.add("objectiveSelectBtnAction", &TaskController::objectiveSelectBtnAction);
  ops.add("objectiveDeclineBtnAction", &TaskController::objectiveDeclineBtnAction);
  ops.add("nextBusStopFotPathMakerTarget", &TaskController::nextBusStopFotPathMakerTarget);
  ops.add("moveToLocation", &TaskController::moveToLocation);
  ops.add("resetTaskValues", &TaskController::resetTaskValues);
  ops.add("taskTimerStatus", &TaskController::taskTimerStatus);
  ops.add("AfterCompleteTask", &TaskController::AfterCompleteTask);
  ops.add("AfterCompleteTaskFailed", &TaskController::AfterCompleteTaskFailed);
  ops.add("TaskCompletePanelClose", &TaskController::TaskCompletePanelClose);
  ops.add("closeFailurePanel", &TaskController::closeFailurePanel);
  ops.add("watchVideo2xCoins", &TaskController::watchVideo2xCoins);
  ops.add("AddTimeWithReward", &TaskController::AddTimeWithReward);
  ops.add("afterWatchVideo2XCoin", &TaskController::afterWatchVideo2XCoin);
}

}  // namespace game
