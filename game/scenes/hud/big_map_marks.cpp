/*
 * Turns the level's places into map marks once, then only switches those marks on and off. The
 * first onEnable runs build, which passes the rider's two ends, the task's stops and the filling
 * stations to add. That registers a pin with the big map and keeps the mark in made_, and from
 * then on update asks wanted about each entry. A place that appears after the first open gets no
 * mark.
 */
#include "game/scenes/hud/big_map_marks.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/scene_object.hpp"
#include "game/level/level_positions.hpp"
#include "game/level/parking_controller.hpp"
#include "game/level/task_controller.hpp"
#include "game/play/filling_station_controller.hpp"
#include "game/scenes/hud/hud_style.hpp"
#include "game/scenes/hud/hud_widgets.hpp"

namespace game {

namespace {

struct Look {
  const char* name;
  hud::Icon icon;
  glm::vec4 colour;
};

const Look& lookOf(MapPlace place) {
  using hud::Icon;
  namespace style = hud::style;
  // Rows follow the order of MapPlace, because the enumerator is the index: FuelStation is 3 and
  // picks the fourth row. A new place needs its row at the same position.
  static const Look looks[] = {
      {"PickUpMark", Icon::Person, style::kRiderPickUp},
      {"DropMark", Icon::Flag, style::kRiderDrop},
      {"TaskStopMark", Icon::Stop, style::kTaskStop},
      {"FuelMark", Icon::Fuel, style::kFuelStation},
  };
  return looks[static_cast<int>(place)];
}

}  // namespace

cb::SceneObject& makeMapMark(cb::SceneObject& parent, MapPlace place, float size) {
  const Look& look = lookOf(place);
  cb::Scene& s = parent.scene();
  auto& o = hud::element(s, parent, look.name, hud::Box::at({0.5f, 0.5f}, {0, 0}, {size, size}));
  // Half the size as radius makes the chip round: a 44 mark gets 22.
  hud::chip(o, look.colour, size * 0.5f).raycastTarget = false;
  hud::iconImage(s, o, "Icon", look.icon, hud::Box::fill(glm::vec4(size * 0.2f)),
                 hud::style::kWhite)
      .raycastTarget = false;
  return o;
}

void BigMapMarks::onEnable() {
  if (!built_) build();
  update();
}

void BigMapMarks::build() {
  built_ = true;
  PassengerData* rider = LevelPositions::currentRider();
  if (rider) {
    ParkingController* pickUp = LevelPositions::pickUpBay(*rider);
    ParkingController* drop = LevelPositions::dropBay(*rider);
    // The bay is preferred, then the rider's own point; if both are null, add skips it.
    add(Kind::PickUp, pickUp ? &pickUp->object() : rider->StartPoint.get());
    add(Kind::Drop, drop ? &drop->object() : rider->DropPoint.get());
  }
  task_ = findSingle<TaskController>();
  if (TaskController* task = task_.get())
    for (const auto& stop : task->busStopWithDistances)
      if (ParkingController* bay = stop.parkingControl.get()) add(Kind::TaskStop, &bay->object());
  for (auto* station : engine().findObjectsOfType<fillingStationController>(true))
    add(Kind::FuelStation, &station->object());
}

void BigMapMarks::add(Kind kind, cb::SceneObject* at) {
  cb::SceneObject* parent = marks.get();
  cb::BigMap* big = map.get();
  // Returning before anything is made keeps pins and made_ in step, one entry in each per mark.
  if (!at || !parent || !big) return;
  auto& o = makeMapMark(*parent, kind, 44);
  big->pins.push_back({at, o.get<cb::ui::RectTransform>()});
  made_.push_back({kind, at, &o});
}

bool BigMapMarks::wanted(const Mark& m) const {
  switch (m.kind) {
    case Kind::PickUp: {
      LevelPositions* levels = LevelPositions::This.get();
      // Without a LevelPositions instance the pick-up stays shown.
      return !levels || !levels->towardsDrop();
    }
    case Kind::Drop:
    case Kind::FuelStation:
      return true;
    case Kind::TaskStop: {
      const TaskController* task = task_.get();
      return task && task->taskRunning && m.at && m.at->activeInHierarchy();
    }
  }
  return false;
}

void BigMapMarks::update() {
  for (const Mark& m : made_)
    if (auto* o = m.mark.get()) o->setActive(m.at && wanted(m));
}

void BigMapMarks::describe(cb::Fields& f) {
  f.field("map", map);
  f.field("marks", marks);
}

}  // namespace game
