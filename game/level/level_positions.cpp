#include "game/level/level_positions.hpp"

#include "game/level/parking_controller.hpp"

namespace game {

PassengerData* LevelPositions::currentRider() {
  if (!data.Passengers || PassengerCount < 1 || PassengerCount > static_cast<int>(data.Passengers->size()))
    return nullptr;
  return &(*data.Passengers)[PassengerCount - 1];
}

ParkingController* LevelPositions::pickUpBay(const PassengerData& rider) {
  cb::SceneObject* start = rider.StartPoint.get();
  if (!start || start->childCount() < 3) return nullptr;
  return start->child(2)->get<ParkingController>();
}

void LevelPositions::LoadLevel() {}
void LevelPositions::StartCutScene() {}
void LevelPositions::onReactEnd() {}
void LevelPositions::CallReachEnd() {}
void LevelPositions::PedestrianCheck() {}
void LevelPositions::awake() {}
void LevelPositions::start() {}
void LevelPositions::onDestroy() {
  if (This.get() == this) This.reset();
}
void LevelPositions::describe(cb::Fields&) {}
void LevelPositions::operations(cb::Operations&) {}

}  // namespace game
