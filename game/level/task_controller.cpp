#include "game/level/task_controller.hpp"

namespace game {

void TaskController::setAllDistances() {}
void TaskController::resetTriggerOfUsableBusStops() {}
void TaskController::split(int, int) {}
void TaskController::splitForMode2(int) {}
void TaskController::splitForMode3(int, int) {}
void TaskController::setUnloadNamesOfPassengerStops() {}
void TaskController::OpenObjectivePanel() {}
void TaskController::objectiveSelectBtnAction() {}
void TaskController::objectiveDeclineBtnAction() {}
void TaskController::nextBusStopFotPathMakerTarget() {}
void TaskController::moveToLocation() {}
void TaskController::resetTaskValues() {}
void TaskController::taskTimerStatus(bool status) { afterAssignTaskTimer = status; }
void TaskController::AfterCompleteTask() {}
void TaskController::AfterCompleteTaskFailed() {}
void TaskController::TaskCompletePanelClose() {}
void TaskController::watchVideo2xCoins() {}
void TaskController::AddTimeWithReward() {}
void TaskController::afterWatchVideo2XCoin() {}
void TaskController::awake() {}
void TaskController::start() {}
void TaskController::update() {}
void TaskController::describe(cb::Fields&) {}
void TaskController::operations(cb::Operations&) {}

}  // namespace game
