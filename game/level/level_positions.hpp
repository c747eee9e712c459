#pragma once
// The rider trip of a level: the bus starts at the level's spawn point, one rider waits at the
// pick-up point, arrows and a camera flight show the way, the rider boards in the pick-up bay
// and leaves at the drop bay. LevelPositions loads the level stored under "selectedLevel", runs
// the camera flights and switches the pedestrian spawners by distance (on within 80 m).
//
// The loaded level and its rider are static state, read by the boarding rider and the bays:
// the current rider is data.Passengers[PassengerCount - 1].
//
// A trip point (pick-up or drop) has at least five children: child 2 carries the bay's
// ParkingController (and its position ends one arrow path), child 4 is where the rider is spawned.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/scene_object.hpp"
#include "packages/typewriter/typewriter_text.hpp"
#include "packages/waypoints/waypoint_mover.hpp"
#include "packages/waypoints/waypoint_path.hpp"

namespace game {

class ParkingController;

struct PassengerData {
  // The template before the level loads; the spawned rider (with its GettingIntoCar) after.
  cb::Ref<cb::SceneObject> Rider;
  cb::Ref<cb::SceneObject> StartPoint;
  cb::Ref<cb::SceneObject> DropPoint;
  // Camera flights: 0 at level load, 1 after boarding.
  std::vector<cb::Ref<cb::WaypointPath>> path;
};

struct LevelData {
  std::string Name;
  // Shared between the list entry and the static copy, so rider changes show in both.
  std::shared_ptr<std::vector<PassengerData>> Passengers =
      std::make_shared<std::vector<PassengerData>>();
  cb::Ref<cb::SceneObject> SpawnPoint;
  std::string Description;
};

// The car chosen on the rider-trip car screen; 0 until one is chosen.
struct CarSelection {
  static inline int ID = 0;
};

class LevelPositions : public cb::Behaviour {
 public:
  std::vector<cb::Ref<cb::SceneObject>> Car;
  cb::Ref<cb::SceneObject> CurrentPlayer;
  int playerCar = 0;
  std::vector<LevelData> LevelsData;
  cb::Ref<cb::WaypointMover> CutSceneCamera;
  // The flight's caption, typed letter by letter while the camera flies; its parent object is
  // shown for each flight and closed when the flight ends.
  cb::Ref<cb::TypewriterText> Description;
  // Hidden while a flight runs (controls, HUD, the objective line) and shown again after it.
  std::vector<cb::Ref<cb::SceneObject>> objectToTrue;
  // Any objects: they are switched on within 80 m of the car and off beyond.
  std::vector<cb::Ref<cb::SceneObject>> spawnPedestriansList;
  cb::Ref<cb::SceneObject> city;
  int pathcount = 0;
  // Called when a flight has shown its target and the HUD is back, with the number of flights
  // flown so far (1 after the flight to the pick-up, 2 after the one to the drop).
  std::function<void(int flights)> afterFlight;

  static inline int PassengerCount = 0;
  static inline LevelData data;
  static inline cb::Ref<LevelPositions> This;

  // The current rider's record, or null before a level has loaded one.
  static PassengerData* currentRider();
  // The pick-up bay of a record: the ParkingController on child 2 of its start point.
  static ParkingController* pickUpBay(const PassengerData& rider);
  // The drop bay of a record: the ParkingController on child 2 of its drop point.
  static ParkingController* dropBay(const PassengerData& rider);
  // Whether the rider is on board and bound for the drop (the second flight has begun).
  bool towardsDrop() const { return pathcount >= 2; }
  // The flight captions of the two legs.
  static std::string pickUpCaption(const std::string& stop);
  static std::string dropCaption(const std::string& stop);

  void LoadLevel();
  void StartCutScene();
  void onReactEnd();
  void CallReachEnd();
  void PedestrianCheck();

  void awake() override;
  void start() override;
  void onDestroy() override;
  void describe(cb::Fields& f) override;
  void operations(cb::Operations& ops) override;

 private:
  bool listening_ = false;
};

}  // namespace game
