/*
 * Runs a rider trip from the stored level: it copies the level into static state, spawns the
 * rider, places the car and flies the camera to the pick-up. LoadLevel must raise PassengerCount
 * to 1 before it calls StartCutScene, since currentRider counts from one. A flight ends through
 * the camera's end listener, a two second wait and CallReachEnd, which brings the HUD back and
 * then calls afterFlight. pathcount holds the flights begun so far and picks the leg: 0 means the
 * pick-up, 1 or more the drop.
 */
#include "game/level/level_positions.hpp"

#include <exception>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/operations.hpp"
#include "engine/core/statics.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/ui/text.hpp"
#include "game/level/parking_controller.hpp"
#include "game/level/pathway.hpp"
#include "game/play/scene_switches.hpp"
#include "game/services/ads_manager.hpp"
#include "game/state/settings_keys.hpp"

namespace game {

namespace {

// Gives null both for a missing object and for too few children, so callers have one test to make;
// k = 2 needs at least three children.
cb::SceneObject* childOf(const cb::Ref<cb::SceneObject>& o, int k) {
  cb::SceneObject* p = o.get();
  return p && p->childCount() > k ? p->child(k) : nullptr;
}

}  // namespace

// The count is one-based: 1 gives entry 0, while 0 or a count above the list size gives null. The
// pointer goes into the shared vector, so it must not be kept across a resize of that list.
PassengerData* LevelPositions::currentRider() {
  if (!data.Passengers || PassengerCount < 1 ||
      PassengerCount > static_cast<int>(data.Passengers->size()))
    return nullptr;
  return &(*data.Passengers)[PassengerCount - 1];
}

ParkingController* LevelPositions::pickUpBay(const PassengerData& rider) {
  cb::SceneObject* bay = childOf(rider.StartPoint, 2);
  return bay ? bay->get<ParkingController>() : nullptr;
}

ParkingController* LevelPositions::dropBay(const PassengerData& rider) {
  cb::SceneObject* bay = childOf(rider.DropPoint, 2);
  return bay ? bay->get<ParkingController>() : nullptr;
}

std::string LevelPositions::pickUpCaption(const std::string& stop) {
  return "Pick the Passenger from " + stop + ".Be Quick he is Waiting!";
}

std::string LevelPositions::dropCaption(const std::string& stop) {
  return "Take the Passenger to " + stop + ". Park in the orange bay to let him out.";
}

// An ID outside the Car list leaves CurrentPlayer as it was. The choice has to be made before
// start, which shows this car and has LoadLevel place it.
void LevelPositions::awake() {
  const int id = CarSelection::ID;
  if (id >= 0 && id < static_cast<int>(Car.size())) CurrentPlayer = Car[id];
  setShown(city, true);
}

void LevelPositions::start() {
  setShown(CurrentPlayer, true);
  This = this;
  LoadLevel();
  invokeRepeating("PedestrianCheck", 3, 1);
}

// Clears the static only while it still names this object, so an instance that has registered
// itself since keeps its entry.
void LevelPositions::onDestroy() {
  if (This.get() == this) This.reset();
}

void LevelPositions::LoadLevel() {
  // The level selection runs its load delay at time scale 2; without this the trip would go on at
  // that speed.
  engine().setTimeScale(1);
  // The count is static and outlives the scene's object, so a new load has to reset it before
  // using it as an index.
  PassengerCount = 0;
  pathcount = 0;

  int level = 0;
  if (auto* store = cb::SettingsStore::current()) level = store->getInt(keys::SelectedLevel, 0);
  if (level < 0 || level >= static_cast<int>(LevelsData.size())) {
    // A stored level this scene does not have (an older or tampered file): play the first one
    // rather than leave the player in a city with nothing to do.
    cb::logWarning("trip: no level " + std::to_string(level) + " here, loading level 0");
    level = 0;
  }
  // The empty test comes first because even level 0 is no valid index in an empty list. Leaving
  // here keeps PassengerCount at 0, so currentRider answers null.
  if (LevelsData.empty() || !LevelsData[level].Passengers ||
      LevelsData[level].Passengers->empty()) {
    cb::logError("trip: the level has no rider to load");
    return;
  }
  data = LevelsData[level];

  // PassengerCount is still 0 here, which makes this entry 0; after the increment further down,
  // currentRider returns the same record.
  PassengerData& r = (*data.Passengers)[PassengerCount];
  ParkingController* bay = pickUpBay(r);
  const std::string bayName = bay ? bay->NameThisPoint : std::string();

  const std::string line = pickUpCaption(bayName);
  if (auto* typer = Description.get()) {
    typer->setSourceText(line);
    if (auto* label = typer->object().get<cb::ui::Text>()) label->text = line;
    typer->startTyping();
  }

  cb::logDebug(std::string("trip: pick-up at ") + (r.StartPoint ? r.StartPoint->name : "?") +
               ", arrows by " + (Pathway::This ? Pathway::This->object().name : "nobody"));

  cb::SceneObject* pickUp = childOf(r.StartPoint, 2);
  if (auto* arrows = Pathway::This.get(); arrows && data.SpawnPoint && pickUp)
    startRoutine(arrows->DrawPath(data.SpawnPoint->position(), pickUp->position()));

  setShown(r.StartPoint, true);

  if (cb::SceneObject* riderSpot = childOf(r.StartPoint, 4); riderSpot && r.Rider) {
    cb::SceneObject& rider = engine().instantiate(*r.Rider.get(), riderSpot->position(),
                                                  glm::quat(1, 0, 0, 0), r.StartPoint.get());
    rider.setActive(true);  // the template itself stays hidden
    // From here on the record names the spawned rider instead of the template, so code that goes
    // through currentRider reaches the one standing at the stop.
    r.Rider = &rider;
  }

  if (cb::SceneObject* car = CurrentPlayer.get(); car && data.SpawnPoint)
    car->setPositionAndRotation(data.SpawnPoint->position(), data.SpawnPoint->rotation());

  // Must precede StartCutScene: with the count at 0 there is no current rider and the flight would
  // be skipped.
  ++PassengerCount;
  StartCutScene();

  // A standard exception from this block is logged and goes no further, so the trip that is
  // already set up carries on.
  try {
    for (auto& o : objectToTrue) setShown(o, false);
    ads::hideBanner();
  } catch (const std::exception& e) {
    cb::logError(std::string("trip: ") + e.what());
  }
}

void LevelPositions::StartCutScene() {
  cb::WaypointMover* camera = CutSceneCamera.get();
  PassengerData* r = currentRider();
  if (!camera || !r) {
    // No flight to watch: the HUD stays, and whatever waits for the flight goes on now.
    ++pathcount;
    if (afterFlight) afterFlight(pathcount);
    return;
  }
  // The HUD steps aside for every flight, the caption says what it shows.
  for (auto& o : objectToTrue) setShown(o, false);
  if (auto* typer = Description.get()) {
    if (cb::SceneObject* caption = typer->object().parent()) caption->setActive(true);
    // LoadLevel has already typed the caption of the first leg, so only later legs set theirs
    // here.
    if (pathcount >= 1) {
      ParkingController* bay = dropBay(*r);
      typer->setSourceText(dropCaption(bay ? bay->NameThisPoint : std::string()));
      typer->startTyping();
    }
  }
  // A camera that looks at a target looks at this leg's bay.
  if (ParkingController* bay = pathcount >= 1 ? dropBay(*r) : pickUpBay(*r))
    camera->lookAtTarget = &bay->object();
  camera->object().setActive(true);
  // A leg without its own entry leaves the mover on the path it has: with one path in the list,
  // pathcount 1 fails the test.
  if (pathcount >= 0 && pathcount < static_cast<int>(r->path.size()))
    camera->setPath(r->path[pathcount].get());
  if (pathcount >= 1) setShown(r->DropPoint, true);
  camera->startMoving();
  if (!listening_) {
    // One listener does for every flight: each end of a path schedules its own end of flight.
    cb::Ref<LevelPositions> self = this;
    // The listener holds a reference it checks on each call and not a bare pointer, since the
    // camera may still report after this object has gone.
    camera->onEnd.addListener([self] {
      if (auto* s = self.get()) s->onReactEnd();
    });
    listening_ = true;
  }
  // Raised at take-off, not on landing, so towardsDrop is already true during the second flight
  // and CallReachEnd reports 1 after the first.
  ++pathcount;
}

// The camera rests on the bay for two more seconds before the view goes back to the player.
void LevelPositions::onReactEnd() { invoke("CallReachEnd", 2); }

void LevelPositions::CallReachEnd() {
  if (auto* camera = CutSceneCamera.get()) camera->object().setActive(false);
  if (auto* typer = Description.get())
    if (cb::SceneObject* panel = typer->object().parent()) panel->setActive(false);
  // The HUD returns before the callback runs, so whatever afterFlight shows or hides has the last
  // word.
  for (auto& o : objectToTrue) setShown(o, true);
  if (afterFlight) afterFlight(pathcount);
}

// Distance is measured in all three axes, and exactly 80 still counts as near. Without a car the
// spawners keep their present state.
void LevelPositions::PedestrianCheck() {
  cb::SceneObject* car = CurrentPlayer.get();
  if (!car) return;
  const glm::vec3 at = car->position();
  for (auto& spawner : spawnPedestriansList)
    if (cb::SceneObject* s = spawner.get()) s->setActive(glm::distance(at, s->position()) <= 80.0f);
}

void LevelPositions::describe(cb::Fields& f) {
  f.field("Car", Car);
  f.field("CurrentPlayer", CurrentPlayer);
  f.field("playerCar", playerCar);
  f.field("CutSceneCamera", CutSceneCamera);
  f.field("Description", Description);
  f.field("objectToTrue", objectToTrue);
  f.field("spawnPedestriansList", spawnPedestriansList);
  f.field("city", city);
  f.field("pathcount", pathcount);
  f.field("PassengerCount", PassengerCount);
}

void LevelPositions::operations(cb::Operations& ops) {
  ops.add("LoadLevel", &LevelPositions::LoadLevel);
  ops.add("StartCutScene", &LevelPositions::StartCutScene);
  ops.add("onReactEnd", &LevelPositions::onReactEnd);
  ops.add("CallReachEnd", &LevelPositions::CallReachEnd);
  ops.add("PedestrianCheck", &LevelPositions::PedestrianCheck);
}

namespace {
// The loaded level as the driver sees it: its rider records in order.
void describeLevel(LevelData& level, cb::Fields& f) {
  f.field("Name", level.Name);
  // The reference taken below needs a list to point to, so a null one is replaced by an empty one
  // first.
  if (!level.Passengers) level.Passengers = std::make_shared<std::vector<PassengerData>>();
  auto& riders = *level.Passengers;
  // The three functions give the size, change it and describe one entry. Resizing can move the
  // records, so pointers from currentRider do not survive it.
  f.list("Passengers",
         {[&riders] { return riders.size(); }, [&riders](std::size_t n) { riders.resize(n); },
          [&riders](std::size_t i, cb::Fields& g) {
            g.record("[" + std::to_string(i) + "]", [&r = riders[i]](cb::Fields& h) {
              h.field("Rider", r.Rider);
              h.field("StartPoint", r.StartPoint);
              h.field("DropPoint", r.DropPoint);
              h.field("path", r.path);
            });
          }});
  f.field("SpawnPoint", level.SpawnPoint);
  f.field("Description", level.Description);
}
// Static members belong to no single instance, so they are registered here and not in
// LevelPositions::describe.
const cb::Statics::Entry kStatics{
    "LevelPositions", [](cb::Fields& f) {
      f.field("PassengerCount", LevelPositions::PassengerCount);
      f.record("data", [](cb::Fields& g) { describeLevel(LevelPositions::data, g); });
      f.field("This", LevelPositions::This);
    }};
const cb::Statics::Entry kCarSelection{"CarSelection",
                                       [](cb::Fields& f) { f.field("ID", CarSelection::ID); }};
}  // namespace

}  // namespace game
