#pragma once
// The trip passengers' manager: of the scene's pick-up points it switches on one more than the
// selected level, chosen at random and never one chosen before in this scene (`prev`); the last
// one chosen is recorded in the cut-scene camera. When every point has been chosen once, `prev`
// starts afresh (keeping the points of the current set, so no set holds a point twice). Drop
// points are revealed in index order, each with a camera flight along the current arrow path.

#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/scene_object.hpp"
#include "game/level/smooth_flow.hpp"
#include "game/play/trip_passengers_manager.hpp"

namespace game {

class passengersmanager : public cb::Behaviour, public TripPassengersManager {
 public:
  std::vector<cb::Ref<cb::SceneObject>> passengerpickingpoint;
  std::vector<cb::Ref<cb::SceneObject>> passengerdrops;
  std::vector<int> prev;
  int fed = 0;
  cb::Ref<SmoothFlow> CutSceneCamera;
  cb::Ref<cb::SceneObject> ActivePassenger;

  static inline cb::Ref<passengersmanager> This;

  void OnEnable() override;
  void Start() override;
  // The index switched on, or -1 when it had to draw again (the inner draw switched one on).
  int randamize();
  void fordroplocationrandamize();

  void awake() override;
  void onEnable() override { OnEnable(); }
  void start() override { Start(); }
  void onDestroy() override;
  void describe(cb::Fields& f) override;
  void operations(cb::Operations& ops) override;

 private:
  bool chosen(int k) const;
  std::vector<int> thisSet_;  // the points switched on since the last OnEnable
};

// A pick-up point of the trip passengers; a marker the scene and the driver find the points by.
class Picktuppassenger : public cb::Behaviour {};

}  // namespace game
