#pragma once
// The level's bus-stop task and the end of every level. Builds the task of the selected level and
// mode (stops measured by navmesh path corners from the bus and ordered by the mode's rule,
// unused stops switched off, objective texts), guides from stop to stop, runs the countdown, and
// shows the complete and failed panels. AfterCompleteTask ends a level whichever way it was won.
//
// At start the task of the level is built (stops ordered and marked, its passengers made at the
// pick-up stops and given their drop stops) and the objective panel opens. Accept guides to the
// first stop and starts the countdown; when it reaches 0 the task fails, once.

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/nav/nav_path.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/play/bus_stop_task.hpp"
#include "game/services/ad_rewards.hpp"

namespace game {

class GamePlayController;
class ParkingController;
class BusStopPassengersHandlerByMode;
class pasengerHandler;

// One level's task.
struct BusStopProfiles {
  cb::Ref<cb::SceneObject> playerPosition;
  int Passengers = 0;
  int pickUpStops = 0;
  int dropStops = 0;
  float totalTime = 0;
  int totalCoins = 0;
  void describe(cb::Fields& f);
};

struct BusStopsWithDistances {
  std::string name;
  cb::Ref<cb::SceneObject> busStop;
  cb::Ref<ParkingController> parkingControl;
  float distance = 0;
  bool operator==(const BusStopsWithDistances&) const = default;
  void describe(cb::Fields& f);
};

class TaskController : public cb::Behaviour, public BusStopTask, public TaskTimeRewardReceiver {
 public:
  // ---- configuration
  cb::Ref<GamePlayController> gmController;
  cb::Ref<BusStopPassengersHandlerByMode> busStopPassengersHandler;
  std::vector<BusStopProfiles> busStopProfiles, busStopProfilesMode2, busStopProfilesMode3;
  cb::Ref<cb::SceneObject> objectivePnl, taskBtnPnl, timerPnl, taskCompletePnl, taskfailPnl;
  cb::Ref<cb::ui::Button> taskCompletePnlCloseBtn, skipbutton;
  cb::Ref<cb::ui::Text> noOFPassenger, pickUpPlaces, dropPlaces, totalTimeTxt,
      taskCompleteValuesTxt;
  cb::Ref<cb::ui::Image> taskStarImg;
  // The complete panel's summary: riders delivered and fines; the reward line (its "Value"
  // label) shows what a task served to its end credits, and is hidden for any other win.
  cb::Ref<cb::ui::Text> taskCompleteResultTxt, taskCompleteFinesTxt;
  cb::Ref<cb::SceneObject> taskCompleteRewardRow;
  cb::Ref<cb::ui::Text> objectivetext;
  cb::Ref<cb::ui::Text> timerText, taskTotalTimerTxt;
  // Build the task and open the objective panel at start; off where a scene builds it itself.
  bool buildTaskAtStart = true;
  // Open the objective panel at start; off where the level opens it later (after the first
  // camera flight, through openObjectiveIfUndecided).
  bool openObjectiveAtStart = true;
  // The complete panel's "2x coins" button: shown only when the level paid a reward to double.
  cb::Ref<cb::SceneObject> watchVideo2xBtn;
  // The drivable path from the bus to a bay; the scene's navmesh when empty.
  std::function<cb::NavPath(const glm::vec3& from, const glm::vec3& to)> findPath;
  // The visible body of task passenger `n` (with its Animator: "walk", "siting", "idle"); a bare
  // object when unset.
  std::function<cb::SceneObject&(cb::Engine& engine, int n)> makePassengerBody;

  // ---- state
  BusStopProfiles currentProfile;
  std::vector<BusStopsWithDistances> busStopWithDistances;
  std::vector<cb::Ref<pasengerHandler>> totalInstantiatePassengers;
  int currentBusStopForPathMakerTarget = 0;
  bool afterAssignTaskTimer = false;
  float taskTimerValue = 0;
  // Accepted and neither finished, failed nor cleared: its stops start the stop service.
  bool taskRunning = false;
  bool taskAccepted = false;  // the player took the task on at the objective panel
  // What the complete panel credited: the complete panel's "2x coins" pays it once more.
  int completionRewardPaid = 0;

  // Whether `bay` is one of the stops of the running task.
  bool runsStop(const ParkingController* bay) const;
  // setAllDistances, resetTriggerOfUsableBusStops, the passengers and their drop stops.
  void buildTask();
  // `Passengers` passengers spread over the pick-up stops' waiting spots, in turn.
  void makePassengers();
  // "mm:ss" of whole seconds.
  static std::string minutesSeconds(float seconds);

  void setAllDistances();
  void resetTriggerOfUsableBusStops();
  void split(int passs, int no);
  void splitForMode2(int passs);
  void splitForMode3(int passs, int no);
  void setUnloadNamesOfPassengerStops();
  void OpenObjectivePanel();
  // Opens the objective panel when there is a task the player has neither taken on nor turned
  // down yet.
  void openObjectiveIfUndecided();
  void objectiveSelectBtnAction();
  void objectiveDeclineBtnAction();
  void nextBusStopFotPathMakerTarget() override;
  void moveToLocation();
  void resetTaskValues() override;
  void taskTimerStatus(bool status) override;
  void AfterCompleteTask() override;
  void AfterCompleteTaskFailed();
  void TaskCompletePanelClose();
  // "No thanks" on the failure panel: the panel and its banner go, and the lose panel follows.
  void closeFailurePanel();
  void watchVideo2xCoins();
  void AddTimeWithReward();
  // The rewarded video of either result panel. On the complete panel it pays the panel's reward a
  // second time and then leaves as Continue does; on the failure panel it buys the minute more.
  void afterWatchVideo2XCoin() override;

  void awake() override;
  void start() override;
  void update() override;
  void describe(cb::Fields& f) override;
  void operations(cb::Operations& ops) override;
};

}  // namespace game
