#pragma once
// The big map's marks beside the bus's arrow: the rider's pick-up (green, until the rider is on
// board) and drop (orange), the running task's bus stops (blue, those still switched on), and the
// filling stations (cyan). Made under `marks` the first time the big map opens (the level has
// loaded by then) and pinned to their places by the big map; each open decides again which show.

#include <vector>

#include "engine/core/behaviour.hpp"
#include "packages/minimap/big_map.hpp"

namespace game {

class TaskController;

// One kind of place on the big map, as its marks and the map's legend show it.
enum class MapPlace { PickUp, Drop, TaskStop, FuelStation };
// A round mark of the place's colour with its icon, `size` across, centred in `parent`.
cb::SceneObject& makeMapMark(cb::SceneObject& parent, MapPlace place, float size);

class BigMapMarks : public cb::Behaviour {
 public:
  cb::Ref<cb::BigMap> map;          // pins the marks
  cb::Ref<cb::SceneObject> marks;   // the marks go in here, under the bus's arrow

  void onEnable() override;
  void update() override;
  void describe(cb::Fields& f) override;

 private:
  using Kind = MapPlace;
  struct Mark {
    Kind kind;
    cb::Ref<cb::SceneObject> at, mark;
  };
  void build();
  void add(Kind kind, cb::SceneObject* at);
  bool wanted(const Mark& m) const;

  std::vector<Mark> made_;
  cb::Ref<TaskController> task_;  // found once, when the marks are made
  bool built_ = false;
};

}  // namespace game
