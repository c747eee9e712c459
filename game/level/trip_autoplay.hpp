#pragma once
// Plays the level's rider trip by itself, through the controls a player uses: it turns the task
// down on the objective panel, waits out each camera flight, has the autopilot park the bus in
// the pick-up bay, waits while the rider boards, parks in the drop bay, and finishes when the
// task-complete panel shows. An attract mode as much as a test that every level can be won.
//
// `finished` carries one line: the level (as the menu numbers it), the result ("complete" or
// "timeout"), the game time, the level's fines over all its tasks (the sum, then the red-light and
// the collision fines apart: "fines 20 (red light 0, collisions 20)") and the coin balance.

#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/event.hpp"
#include "engine/core/scene_object.hpp"
#include "game/level/task_controller.hpp"
#include "packages/autopilot/autopilot.hpp"

namespace game {

class TripAutoplay : public cb::Behaviour {
 public:
  enum class Phase { Starting, ToPickUp, Boarding, ToDrop, Alighting, Done };

  cb::Ref<cb::Autopilot> pilot;  // on the bus; made when unset
  cb::Ref<TaskController> task;  // the level's; found once when unset
  double timeLimit = 1200;       // seconds of game time before it gives up
  cb::Event<std::string> finished;

  Phase phase() const { return phase_; }
  const std::string& summary() const { return summary_; }
  bool done() const { return phase_ == Phase::Done; }
  bool succeeded() const { return done() && complete_; }

  // The autoplay of the scene's trip, made on a new object (the scene must have its
  // LevelPositions), or the one already playing; null when there is no trip to play.
  static TripAutoplay* attach(cb::Engine& engine);

  void start() override;
  void update() override;
  void describe(cb::Fields& f) override;

 private:
  bool flying() const;
  void parkIn(cb::SceneObject* tripPoint);
  void finish(bool complete);

  Phase phase_ = Phase::Starting;
  Phase phase_before_ = Phase::Starting;
  double startedAt_ = 0;
  bool complete_ = false;
  std::string summary_;
};

const char* tripPhaseName(TripAutoplay::Phase phase);

// Where a bus stands parked at a place: the place itself when it is a parking spot
// ("ParkingSpot…"), else its first child that is one (a trip point's, a bus stop's); null when
// there is none.
cb::SceneObject* parkingSpotAt(cb::SceneObject& place);

// Has the autopilot take its routes along the scene's traffic lanes (the right side of the road,
// the proper lane for each turn), where the scene has traffic; the navmesh otherwise.
void useTrafficLanes(cb::Autopilot& pilot, cb::Engine& engine);

}  // namespace game
