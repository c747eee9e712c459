#pragma once
// The stops of all three modes stand in the gameplay scene at once. When the level starts this
// keeps the selected mode's stops, disarms each of their bays and lists them in stop order, and
// switches the other two modes' stops off for the whole level.

#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/scene_object.hpp"
#include "game/level/parking_controller.hpp"
#include "game/level/pasenger_handler.hpp"

namespace game {

class BusStopPassengersHandlerByMode : public cb::Behaviour {
 public:
  // The stop objects of modes 0, 1 and 2; each carries a ParkingController on itself or a child.
  std::vector<cb::Ref<cb::SceneObject>> busStopsMode1, busStopsMode2, busStopsMode3;
  // Configured passenger sets; the task makes its own passengers.
  std::vector<cb::Ref<pasengerHandler>> passengers, passengersMode2, passengersMode3;
  std::vector<cb::Ref<cb::SceneObject>> Newpassengers;
  // The selected mode's bays, in stop order.
  std::vector<cb::Ref<ParkingController>> parkingControllers;

  // The stop array of `mode` (0..2); an empty one for any other mode.
  const std::vector<cb::Ref<cb::SceneObject>>& stopsOf(int mode) const;

  void awake() override;
  void describe(cb::Fields& f) override;
};

}  // namespace game
