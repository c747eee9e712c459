/*
 * Picks the stop list for the selected bus index as the scene object awakes, collects and disarms
 * that list's bays, then deactivates the stops of the other lists.
 */
#include "game/level/bus_stop_passengers_handler_by_mode.hpp"

#include "game/state/game_manager.hpp"

namespace game {

const std::vector<cb::Ref<cb::SceneObject>>& BusStopPassengersHandlerByMode::stopsOf(
    int mode) const {
  // Static, so that the reference returned for an unknown mode stays valid after the call.
  static const std::vector<cb::Ref<cb::SceneObject>> none;
  switch (mode) {
    case 0:
      return busStopsMode1;
    case 1:
      return busStopsMode2;
    case 2:
      return busStopsMode3;
    default:
      return none;
  }
}

void BusStopPassengersHandlerByMode::awake() {
  const int mode = GameManager::Instance()->currentSelectedBus;
  for (const auto& stop : stopsOf(mode)) {
    cb::SceneObject* o = stop.get();
    ParkingController* bay = o ? o->getInChildren<ParkingController>(true) : nullptr;
    // An entry is added even when the stop or its bay is missing, which keeps index i here
    // matching stop i.
    parkingControllers.emplace_back(bay);
    if (bay) bay->DisableAllTriggers();
  }
  // The other two modes, lower mode first.
  for (int other = 0; other < 3 && mode >= 0 && mode < 3; ++other) {
    // With mode 1 this skips 1 and switches off lists 0 and 2; a mode outside 0 to 2 switches
    // nothing off.
    if (other == mode) continue;
    for (const auto& stop : stopsOf(other))
      if (auto* o = stop.get()) o->setActive(false);
  }
}

void BusStopPassengersHandlerByMode::describe(cb::Fields& f) {
  f.field("busStopsMode1", busStopsMode1);
  f.field("busStopsMode2", busStopsMode2);
  f.field("busStopsMode3", busStopsMode3);
  f.field("passengers", passengers);
  f.field("passengersMode2", passengersMode2);
  f.field("passengersMode3", passengersMode3);
  f.field("Newpassengers", Newpassengers);
  f.field("parkingControllers", parkingControllers);
}

}  // namespace game
