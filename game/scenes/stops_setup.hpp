#pragma once
// The behaviours of the city's bus stops and of the stop task, put on the objects the city and
// the HUD were built with: a parking bay on every stop (its four zones, a parking spot per bus,
// its waiting spots), the mode switch of the stops, and the task controller with its panels,
// texts and buttons.

#include <array>
#include <string>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/scene.hpp"
#include "game/level/bus_stop_passengers_handler_by_mode.hpp"
#include "game/level/parking_controller.hpp"
#include "game/level/task_controller.hpp"
#include "game/play/game_play_controller.hpp"
#include "game/scenes/city/city_objects.hpp"
#include "game/scenes/hud/hud.hpp"

namespace game {

struct StopsObjects {
  std::array<std::vector<cb::Ref<ParkingController>>, 3> bays;  // per mode, in the city's order
  cb::Ref<BusStopPassengersHandlerByMode> stopsHandler;
  cb::Ref<TaskController> taskController;
};

// A parking bay on `on`: its name, its zones' box colliders (zones may be missing), where a bus
// parks (an entry per bus) and where passengers wait. The zones' handlers are the caller's.
ParkingController& addParkingBay(cb::SceneObject& on, const std::string& name,
                                 const std::array<ObjectRef, 4>& zones,
                                 std::vector<ObjectRef> parkingPos,
                                 std::vector<ObjectRef> passengerPos, ObjectRef passenger);

// `controller` may be null; the task finds the scene's gameplay controller then.
StopsObjects setUpStops(cb::Scene& scene, const CityObjects& city, const HudObjects& hud,
                        GamePlayController* controller);

}  // namespace game
