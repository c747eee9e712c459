/*
 * Plays a level's rider trip without a player. attach puts the player on a new object and gives
 * the bus an autopilot that routes over the traffic lanes where there are any. From then on update
 * runs a phase machine once a frame: it drives to the pick-up, waits for the rider to board,
 * drives to the drop and waits for the complete panel. Phases change on the rider's own flags and
 * on what the scene shows, not on the autopilot reporting arrival. finish stores the outcome,
 * builds a one-line summary and hands it to the listeners.
 */
#include "game/level/trip_autoplay.hpp"

#include <cstdio>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/store/settings_store.hpp"
#include "game/level/getting_into_car.hpp"
#include "game/level/level_positions.hpp"
#include "game/level/task_controller.hpp"
#include "game/play/bus_lane_router.hpp"
#include "game/play/game_play_controller.hpp"
#include "game/play/scene_switches.hpp"
#include "game/state/settings_keys.hpp"
#include "packages/traffic/lane_route.hpp"
#include "packages/traffic/traffic_manager.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace game {

namespace {

// Null when the record, its rider object or the component on it is missing, so callers need a
// single check.
GettingIntoCar* riderOf(const PassengerData* r) {
  cb::SceneObject* rider = r ? r->Rider.get() : nullptr;
  return rider ? rider->get<GettingIntoCar>() : nullptr;
}

}  // namespace

const char* tripPhaseName(TripAutoplay::Phase phase) {
  switch (phase) {
    case TripAutoplay::Phase::Starting:
      return "starting";
    case TripAutoplay::Phase::ToPickUp:
      return "to pick-up";
    case TripAutoplay::Phase::Boarding:
      return "boarding";
    case TripAutoplay::Phase::ToDrop:
      return "to drop";
    case TripAutoplay::Phase::Alighting:
      return "alighting";
    case TripAutoplay::Phase::Done:
      return "done";
  }
  // Reached only by a value outside the enum, as every named phase returns above.
  return "?";
}

// A prefix test: rfind from position 0 can match only at the start of the name. The place itself
// wins over its children, and the first matching child is taken.
cb::SceneObject* parkingSpotAt(cb::SceneObject& place) {
  if (place.name.rfind("ParkingSpot", 0) == 0) return &place;
  for (cb::SceneObject* c : place.children())
    if (c->name.rfind("ParkingSpot", 0) == 0) return c;
  return nullptr;
}

// Without a traffic network the pilot keeps the router it has.
void useTrafficLanes(cb::Autopilot& pilot, cb::Engine& engine) {
  auto* traffic = engine.findObjectOfType<cb::TrafficManager>();
  if (!traffic || !traffic->network()) return;
  // The bus's lane costs, the ones its guidance on the road shows the route by.
  auto router = std::make_shared<cb::LaneRouter>(traffic->network(), busLaneRouteOptions());
  // The lambda holds the router by shared pointer, which keeps it alive after this function
  // returns for as long as the pilot keeps the callback.
  pilot.router = [router](const glm::vec3& from, const glm::vec3& forward, const glm::vec3& to,
                          const glm::vec3& toForward, const std::vector<glm::vec3>& avoid) {
    cb::LaneRoute r = router->route(from, forward, to, toForward, avoid);
    // No route is reported as an empty list; a found one gets the starting position put in front
    // of its points.
    if (!r.found()) return std::vector<glm::vec3>{};
    std::vector<glm::vec3> points{from};
    points.insert(points.end(), r.points.begin(), r.points.end());
    return points;
  };
}

TripAutoplay* TripAutoplay::attach(cb::Engine& engine) {
  // One player at a time: asked again, the one already playing goes on.
  if (auto* playing = engine.findObjectOfType<TripAutoplay>()) return playing;
  auto* levels = engine.findObjectOfType<LevelPositions>();
  if (!levels || !levels->CurrentPlayer) {
    cb::logError("autoplay: this scene has no rider trip");
    return nullptr;
  }
  auto& o = engine.createObject("TripAutoplay");
  auto* play = o.add<TripAutoplay>();
  cb::SceneObject& bus = *levels->CurrentPlayer.get();
  // An autopilot already on the bus is reused, so the bus does not end up with two.
  play->pilot = bus.get<cb::Autopilot>() ? bus.get<cb::Autopilot>() : bus.add<cb::Autopilot>();
  useTrafficLanes(*play->pilot.get(), engine);
  return play;
}

// The time limit counts from here, in game time.
void TripAutoplay::start() { startedAt_ = time().time; }

// True while the cutscene camera is active or any object it hands back is still switched off. Both
// driving legs wait for this to turn false.
bool TripAutoplay::flying() const {
  LevelPositions* levels = LevelPositions::This.get();
  cb::WaypointMover* camera = levels ? levels->CutSceneCamera.get() : nullptr;
  if (camera && camera->object().activeSelf()) return true;
  // After the camera lands, the controls come back two seconds later.
  if (levels)
    for (auto& o : levels->objectToTrue)
      if (o && !o->activeSelf()) return true;
  return false;
}

void TripAutoplay::parkIn(cb::SceneObject* tripPoint) {
  cb::Autopilot* p = pilot.get();
  cb::SceneObject* spot = tripPoint ? parkingSpotAt(*tripPoint) : nullptr;
  if (!p || !spot) {
    cb::logError("autoplay: no autopilot or no parking spot to drive to");
    finish(false);
    return;
  }
  // The spot supplies the heading as well as the position, its rotation about the vertical axis
  // being the angle to park at.
  p->parkAt(spot->position(), spot->eulerAngles().y);
}

void TripAutoplay::update() {
  // Keeps the time limit below from calling finish again on every later frame.
  if (phase_ == Phase::Done) return;
  if (time().time - startedAt_ > timeLimit) {
    finish(false);
    return;
  }
  PassengerData* r = LevelPositions::currentRider();
  GettingIntoCar* rider = riderOf(r);
  // Looked up once: the controller lives as long as the level.
  if (!task) task = findSingle<TaskController>();

  switch (phase_) {
    case Phase::Starting:
      // The trip alone: the route task is turned down as a player would.
      if (task && shown(task->objectivePnl)) task->objectiveDeclineBtnAction();
      // The first leg needs both a current rider and an ended camera flight; until then the phase
      // is tried again each frame.
      if (!r || flying()) return;
      parkIn(r->StartPoint.get());
      phase_ = Phase::ToPickUp;
      return;
    case Phase::ToPickUp:
      // The rider starting to get in ends the leg, and the pilot is stopped so that the bus stands
      // still meanwhile.
      if (rider && rider->gettingOnCar) {
        if (pilot) pilot->stop();
        phase_ = Phase::Boarding;
      }
      return;
    case Phase::Boarding:
      // The flag was set when this phase began, so its clearing means the rider has finished
      // getting in. A camera flight may still be running and has to end too.
      if (!rider || rider->gettingOnCar || flying()) return;
      if (r) parkIn(r->DropPoint.get());
      phase_ = Phase::ToDrop;
      return;
    case Phase::ToDrop:
      if (rider && rider->gettingOutCar) {
        if (pilot) pilot->stop();
        phase_ = Phase::Alighting;
      }
      return;
    case Phase::Alighting:
      // The complete panel is the only sign of success, so without a task controller the trip runs
      // until the time limit.
      if (task && shown(task->taskCompletePnl)) finish(true);
      return;
    case Phase::Done:
      return;
  }
}

void TripAutoplay::finish(bool complete) {
  complete_ = complete;
  // Saved before phase_ is overwritten, since the summary of an unfinished trip names the phase it
  // was stuck in.
  phase_before_ = phase_;
  phase_ = Phase::Done;
  // The level's fines over all its tasks: each task's start clears the task's own totals.
  int redLight = 0, collisions = 0;
  if (auto* gm = GamePlayController::gm.get()) {
    redLight = gm->levelFineChallan;
    collisions = gm->levelFine;
  }
  // With no current store, level and coins are reported as 0.
  auto* store = cb::SettingsStore::current();
  const int level = store ? store->getInt(keys::SelectedLevel, 0) : 0;
  const int coins = store ? store->getInt(keys::Coins, 0) : 0;
  char line[200];
  std::snprintf(line, sizeof line,
                "level %d: %s in %.1f s of game time, fines %d (red light %d, collisions %d), "
                "coins %d",
                level, complete ? "complete" : "timeout", time().time - startedAt_,
                redLight + collisions, redLight, collisions, coins);
  // Copied out here because the buffer is used again for the autopilot and rider parts below.
  summary_ = line;
  if (!complete) {
    // Where it got to, for whoever looks into a trip that did not end.
    summary_ += std::string(" (") + tripPhaseName(phase_before_) + ")";
    if (cb::Autopilot* p = pilot.get()) {
      const glm::vec3 at = p->object().position();
      std::snprintf(line, sizeof line, " autopilot %s, held by %s, at %.0f,%.0f, %.0f m left",
                    cb::autopilotStateName(p->state()), cb::autopilotHoldName(p->hold()), at.x,
                    at.z, p->distanceLeft());
      summary_ += line;
    }
    // A rider who never got in or out: where it stands against the door it walks to.
    GettingIntoCar* rider = riderOf(LevelPositions::currentRider());
    CarComponent* car = rider ? rider->carComponents.get() : nullptr;
    if (rider && (rider->gettingOnCar || rider->gettingOutCar)) {
      const glm::vec3 at = rider->object().position();
      // With no car or door trigger the rider's own position stands in, so both printed points are
      // then equal.
      const glm::vec3 door = car && car->handleTrigger ? car->handleTrigger->position() : at;
      std::snprintf(
          line, sizeof line, ", rider at stage %d at %.1f,%.1f,%.1f, door at %.1f,%.1f,%.1f",
          static_cast<int>(rider->playerCarStatus), at.x, at.y, at.z, door.x, door.y, door.z);
      summary_ += line;
    }
  }
  // Stopped only after its state, hold and remaining distance were read, so the report shows what
  // it was doing when the trip ended.
  if (pilot) pilot->stop();
  cb::logInfo("autoplay: " + summary_);
  // Comes last, so listeners find the phase, the result and the summary already set.
  finished.invoke(summary_);
}

void TripAutoplay::describe(cb::Fields& f) {
  f.field("pilot", pilot);
  f.field("task", task);
  f.field("timeLimit", timeLimit);
  // The phase is shown as text through a local copy; changing that field does not move the phase
  // machine.
  std::string phase = tripPhaseName(phase_);
  f.field("phase", phase);
  f.field("summary", summary_);
}

}  // namespace game
