#include "game/scenes/trip_levels.hpp"

#include <glm/gtc/quaternion.hpp>

#include "engine/render/camera.hpp"
#include "game/level/finsih_point.hpp"
#include "game/level/parking_controller.hpp"
#include "game/level/parking_trigger_handler.hpp"
#include "game/level/task_controller.hpp"
#include "game/scenes/stops_setup.hpp"
#include "packages/waypoints/waypoint_path.hpp"

namespace game {

namespace {

// The bay's parking controller: named after the street, its four zones, the same parking spot
// for every bus, and the rider's spot on the pavement.
ParkingController& bayOf(const CityTripPointObjects& p) {
  return addParkingBay(*p.bay.get(), p.name, p.bayZones,
                       {p.parkingSpot, p.parkingSpot, p.parkingSpot}, {p.riderSpot}, p.riderSpot);
}

// A flight from over `from` up above the roofs, across the city and down the road onto `to`:
// roads are straight lines through the grid, so the climb and the descent run over open road
// and the flight ends looking along the road at the bay.
cb::WaypointPath& flight(cb::Scene& s, const std::string& name, const cb::SceneObject& from,
                         const cb::SceneObject& to) {
  auto& o = s.create(name);
  auto* path = o.add<cb::WaypointPath>();
  constexpr float kCruise = 80;  // over the tallest towers
  auto flat = [](glm::vec3 v) { return glm::vec3(v.x, 0, v.z); };
  const glm::vec3 a = flat(from.position()), b = flat(to.position());
  const glm::vec3 fa = glm::normalize(flat(from.forward())),
                  fb = glm::normalize(flat(to.forward()));
  const glm::vec3 points[] = {
      a - fa * 18.0f + glm::vec3(0, 26, 0),      a + glm::vec3(0, kCruise, 0),
      b - fb * 70.0f + glm::vec3(0, kCruise, 0), b - fb * 55.0f + glm::vec3(0, 36, 0),
      b - fb * 30.0f + glm::vec3(0, 15, 0),
  };
  int k = 0;
  for (const glm::vec3& p : points) {
    auto& w = s.create("Waypoint" + std::to_string(k++), &o);
    w.setPosition(p);
    path->waypoints.push_back(&w);
  }
  return *path;
}

}  // namespace

TripLevelObjects buildTripLevels(cb::Scene& s, const CityObjects& city, const HudObjects& hud,
                                 cb::SceneObject& bus, cb::SceneObject* riderTemplate) {
  TripLevelObjects out;

  auto& cam = s.create("CutSceneCamera");
  auto* camera = cam.add<cb::Camera>();
  camera->depth = 5;  // over the chase camera while a flight runs
  camera->farClipPlane = 900;
  auto* mover = cam.add<cb::WaypointMover>();
  mover->speed = 80;
  mover->cornerRadius = 30;
  // The camera keeps the flight's target in view from the first frame on (LevelPositions points
  // it at the leg's bay); it would look up into the sky on the climb if it faced its travel.
  mover->facing = cb::MoverFacing::LookAtTarget;
  mover->lookAhead = 40;
  mover->lookOffset = {0, 0, 0};
  mover->rotationSpeed = 3;
  cam.setActive(false);
  out.cutSceneCamera = mover;

  auto& root = s.create("LevelPositions");
  auto* levels = root.add<LevelPositions>();
  levels->Car = {&bus};
  levels->CurrentPlayer = &bus;
  levels->CutSceneCamera = mover;
  levels->Description = hud.flightCaptionTyper;
  // The whole HUD steps aside while the camera flies: the flight shows the way, the caption says
  // where to.
  levels->objectToTrue = {hud.mainCanvasButtons, hud.playerControls, hud.miniMap,
                          hud.objectiveFullPanel, hud.taskHud};
  // The task's objective panel waits until the first flight has shown the rider's stop.
  TaskController* task = nullptr;
  s.findFirst([&task](cb::SceneObject& o) { return (task = o.get<TaskController>()) != nullptr; });
  if (task) {
    task->openObjectiveAtStart = false;
    cb::Ref<TaskController> taskRef = task;
    levels->afterFlight = [taskRef](int flights) {
      if (auto* t = taskRef.get(); t && flights == 1) t->openObjectiveIfUndecided();
    };
  }
  levels->spawnPedestriansList = city.pedestrianSpawners;

  int level = 0;
  for (const CityTripObjects& trip : city.trips) {
    if (!trip.spawn || !trip.pickUp.root || !trip.drop.root) continue;
    ParkingController& pickUp = bayOf(trip.pickUp);
    ParkingController& drop = bayOf(trip.drop);
    for (const auto& zone : trip.pickUp.bayZones)
      if (zone) zone->add<ParkingTriggerHandler>()->parkingCon = &pickUp;
    for (const auto& zone : trip.drop.bayZones)
      if (zone) zone->add<finsihpoint>()->parkingCon = &drop;

    const std::string tag = std::to_string(level + 1);
    PassengerData rider;
    rider.Rider = riderTemplate;
    rider.StartPoint = trip.pickUp.root;
    rider.DropPoint = trip.drop.root;
    rider.path.push_back(
        &flight(s, "Flight " + tag + " to pick-up", *trip.spawn.get(), *trip.pickUp.root.get()));
    rider.path.push_back(
        &flight(s, "Flight " + tag + " to drop", *trip.pickUp.root.get(), *trip.drop.root.get()));

    LevelData data;
    data.Name = "Level " + tag;
    data.SpawnPoint = trip.spawn;
    data.Description =
        "Pick up the rider at " + trip.pickUp.name + " and drop them at " + trip.drop.name;
    data.Passengers->push_back(std::move(rider));
    levels->LevelsData.push_back(std::move(data));
    ++level;
  }
  out.levels = levels;
  return out;
}

}  // namespace game
