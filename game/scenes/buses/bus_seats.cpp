#include "game/scenes/buses/bus_seats.hpp"

#include "game/level/bus_inner_way_points.hpp"

namespace game {

BusSeatHandler* addBusSeatHandler(const BusObjects& bus) {
  cb::SceneObject* root = bus.root.get();
  if (!root) return nullptr;
  auto* seats = root->add<BusSeatHandler>();
  for (const auto& s : bus.seats) seats->seats.push_back({s, false});

  // In through the front door to the aisle, then a step back along it: a passenger sits down
  // from there, so the walk stays short however far back its seat is.
  auto* path = root->add<BusInnerWayPoints>();
  if (!bus.doors.empty()) {
    const BusDoor& front = bus.doors.front();
    for (const auto& p : front.path) path->wayPoints.push_back(p);
    const cb::SceneObject* aisle = front.path.empty() ? nullptr : front.path.back().get();
    for (const auto& p : bus.innerWayPoints) {
      const cb::SceneObject* o = p.get();
      if (o && aisle && o->localPosition().x == 0 &&
          o->localPosition().z < aisle->localPosition().z - 0.5f) {
        path->wayPoints.push_back(p);
        break;
      }
    }
  }
  return seats;
}

}  // namespace game
