/*
 * Puts the parking behaviours on the city's stops and ties them to the stop task. setUpStops goes
 * through each mode's stops, has addBay make a bay on the stop's root, and files bay and root
 * under the same mode. It then fills a task controller from the task profiles and the HUD's
 * references, gives every bay a link to it, and wires the HUD buttons to its operations by name.
 */
#include "game/scenes/stops_setup.hpp"
#include "game/scenes/wire_button.hpp"

#include "engine/physics/box_collider.hpp"
#include "game/level/parking_trigger_handler.hpp"
#include "game/level/task_profiles.hpp"
#include "game/scenes/rider/passenger_animations.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"

namespace game {

namespace {

// Dereferences the stop's root unchecked, so the caller must skip stops without one, as setUpStops
// does.
ParkingController& addBay(const CityStopObjects& stop) {
  ParkingController& bay = addParkingBay(*stop.root.get(), stop.name, stop.bayZones,
                                         {stop.parkingSpots.begin(), stop.parkingSpots.end()},
                                         stop.waitSpots, stop.passengerSpot);
  for (const auto& zone : stop.bayZones)
    if (cb::SceneObject* z = zone.get()) z->add<ParkingTriggerHandler>()->parkingCon = &bay;
  return bay;
}

}  // namespace

ParkingController& addParkingBay(cb::SceneObject& on, const std::string& name,
                                 const std::array<ObjectRef, 4>& zones,
                                 std::vector<ObjectRef> parkingPos,
                                 std::vector<ObjectRef> passengerPos, ObjectRef passenger) {
  auto* bay = on.add<ParkingController>();
  bay->NameThisPoint = name;
  // A zone that is missing or has no box collider is left out, so `colliders` may be shorter than
  // four and its indices need not match the zones': with the second zone missing, the third zone's
  // box lands at index 1.
  for (const auto& zone : zones)
    if (auto* box = zone ? zone->get<cb::BoxCollider>() : nullptr) bay->colliders.emplace_back(box);
  bay->parkingPos = std::move(parkingPos);
  bay->passengerPos = std::move(passengerPos);
  bay->passenger = passenger;
  return *bay;
}

StopsObjects setUpStops(cb::Scene& scene, const CityObjects& city, const HudObjects& hud,
                        GamePlayController* controller) {
  StopsObjects out;
  auto& handlerObject = scene.create("BusStopPassengersHandlerByMode");
  auto* handler = handlerObject.add<BusStopPassengersHandlerByMode>();
  // The mode index `m` picks the entry in city.stops, out.bays and this array alike, so city.stops
  // must hold no more than three modes.
  std::array<std::vector<cb::Ref<cb::SceneObject>>*, 3> arrays{
      &handler->busStopsMode1, &handler->busStopsMode2, &handler->busStopsMode3};
  for (std::size_t m = 0; m < city.stops.size(); ++m)
    for (const auto& stop : city.stops[m]) {
      // Skipped in both lists at once, so a bay and its root keep the same position in each,
      // though that position can be lower than the stop's index in the city.
      if (!stop.root) continue;
      out.bays[m].emplace_back(&addBay(stop));
      arrays[m]->push_back(stop.root);
    }
  out.stopsHandler = handler;

  auto& taskObject = scene.create("TaskController");
  auto* task = taskObject.add<TaskController>();
  task->gmController = controller;
  task->busStopPassengersHandler = handler;
  task->busStopProfiles = taskProfiles(0);
  task->busStopProfilesMode2 = taskProfiles(1);
  task->busStopProfilesMode3 = taskProfiles(2);
  task->objectivePnl = hud.objectivePnl;
  task->taskBtnPnl = hud.taskBtnPnl;
  task->timerPnl = hud.timerPnl;
  task->taskCompletePnl = hud.taskCompletePnl;
  task->taskfailPnl = hud.taskfailPnl;
  task->taskCompletePnlCloseBtn = hud.taskCompletePnlCloseBtn;
  task->skipbutton = hud.skipbutton;
  task->noOFPassenger = hud.noOFPassenger;
  task->pickUpPlaces = hud.pickUpPlaces;
  task->dropPlaces = hud.dropPlaces;
  task->totalTimeTxt = hud.totalTimeTxt;
  task->taskCompleteValuesTxt = hud.taskCompleteValuesTxt;
  task->taskStarImg = hud.taskStarImg;
  task->taskCompleteResultTxt = hud.taskCompleteResultTxt;
  task->taskCompleteFinesTxt = hud.taskCompleteFinesTxt;
  // The row is whatever object the reward text hangs under, so moving the text in the HUD's tree
  // changes the row the task gets.
  if (auto* reward = hud.taskCompleteRewardTxt.get())
    task->taskCompleteRewardRow = reward->object().parent();
  if (auto* doubling = hud.watchVideo2xBtn.get()) task->watchVideo2xBtn = &doubling->object();
  task->objectivetext = hud.objectivetext;
  task->timerText = hud.timerText;
  // Each passenger dressed differently, the same way each time the level is played.
  const auto seed = static_cast<std::uint32_t>(cb::Random::get().currentSeed() * 104729u + 31u);
  // The seed is captured by value because the task keeps this function after setUpStops has
  // returned. The scene is looked up at each call instead of captured; with none active the
  // passenger is a bare object without a body.
  task->makePassengerBody = [seed](cb::Engine& engine, int n) -> cb::SceneObject& {
    cb::Scene* active = engine.activeScene();
    if (!active) return engine.createObject("Passenger");
    // Passengers 0, 1 and 2 get seed, seed + 7919 and seed + 15838; the unsigned sum may wrap
    // harmlessly.
    return buildPassengerBody(*active, seed + static_cast<std::uint32_t>(n) * 7919u);
  };
  // A second pass, because the bays were made before the task existed.
  for (auto& modeBays : out.bays)
    for (auto& bay : modeBays) bay->taskcon = task;

  wire(hud.objectiveAcceptBtn, task, "objectiveSelectBtnAction");
  wire(hud.objectiveDeclineBtn, task, "objectiveDeclineBtnAction");
  wire(hud.taskShowBtn, task, "OpenObjectivePanel");
  wire(hud.moveToLocationBtn, task, "moveToLocation");
  wire(hud.watchVideo2xBtn, task, "watchVideo2xCoins");
  wire(hud.addTimeCoinsBtn, task, "AddTimeWithReward");
  wire(hud.addTimeVideoBtn, task, "watchVideo2xCoins");
  // The close and skip buttons get their run-time listeners when a result panel opens (play
  // again; for skip then the lose panel): a persistent one as well would reload the level twice.
  out.taskController = task;
  return out;
}

}  // namespace game
