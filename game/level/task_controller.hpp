#pragma once
// The level's bus-stop task and the end of every level. Builds the task of the selected level and
// mode (stops measured by navmesh path corners from the bus and ordered by the mode's rule,
// unused stops switched off, objective texts), guides from stop to stop, runs the countdown, and
// shows the complete and failed panels. AfterCompleteTask ends a level whichever way it was won.

#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"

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
};

struct BusStopsWithDistances {
  std::string name;
  cb::Ref<cb::SceneObject> busStop;
  cb::Ref<ParkingController> parkingControl;
  float distance = 0;
  bool operator==(const BusStopsWithDistances&) const = default;
};

class TaskController : public cb::Behaviour {
 public:
  // ---- configuration
  cb::Ref<GamePlayController> gmController;
  cb::Ref<BusStopPassengersHandlerByMode> busStopPassengersHandler;
  std::vector<BusStopProfiles> busStopProfiles, busStopProfilesMode2, busStopProfilesMode3;
  cb::Ref<cb::SceneObject> objectivePnl, taskBtnPnl, timerPnl, taskCompletePnl, taskfailPnl;
  cb::Ref<cb::ui::Button> taskCompletePnlCloseBtn, skipbutton;
  cb::Ref<cb::ui::Text> noOFPassenger, pickUpPlaces, dropPlaces, totalTimeTxt, taskCompleteValuesTxt;
  cb::Ref<cb::ui::Image> taskStarImg;
  cb::Ref<cb::ui::Text> objectivetext;
  cb::Ref<cb::ui::Text> timerText, taskTotalTimerTxt;

  // ---- state
  BusStopProfiles currentProfile;
  std::vector<BusStopsWithDistances> busStopWithDistances;
  std::vector<cb::Ref<pasengerHandler>> totalInstantiatePassengers;
  int currentBusStopForPathMakerTarget = 0;
  bool afterAssignTaskTimer = false;
  float taskTimerValue = 0;

  void setAllDistances();
  void resetTriggerOfUsableBusStops();
  void split(int passs, int no);
  void splitForMode2(int passs);
  void splitForMode3(int passs, int no);
  void setUnloadNamesOfPassengerStops();
  void OpenObjectivePanel();
  void objectiveSelectBtnAction();
  void objectiveDeclineBtnAction();
  void nextBusStopFotPathMakerTarget();
  void moveToLocation();
  void resetTaskValues();
  void taskTimerStatus(bool status);
  void AfterCompleteTask();
  void AfterCompleteTaskFailed();
  void TaskCompletePanelClose();
  void watchVideo2xCoins();
  void AddTimeWithReward();
  void afterWatchVideo2XCoin();

  void awake() override;
  void start() override;
  void update() override;
  void describe(cb::Fields& f) override;
  void operations(cb::Operations& ops) override;
};

}  // namespace game
