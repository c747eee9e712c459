#include "game/level/parking_controller.hpp"

#include "game/level/task_controller.hpp"

namespace game {

void ParkingController::resetTriggerHandlers() {}
void ParkingController::DisableAllTriggers() {}
void ParkingController::afterParking() {}
void ParkingController::afterparkingatstop(cb::SceneObject*) {}
void ParkingController::destinationpoins(cb::SceneObject*) {}
void ParkingController::delaytwo() {}
void ParkingController::delayone() {}
void ParkingController::delaytofalsekinamatic() {}
void ParkingController::setPassengersPositions() {}
void ParkingController::awake() {}
void ParkingController::start() {}
void ParkingController::describe(cb::Fields&) {}
void ParkingController::operations(cb::Operations&) {}

}  // namespace game
