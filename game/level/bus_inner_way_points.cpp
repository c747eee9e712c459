/*
 * Exposes the path's points as one described field; it moves nobody itself.
 */
#include "game/level/bus_inner_way_points.hpp"

namespace game {

void BusInnerWayPoints::describe(cb::Fields& f) { f.field("wayPoints", wayPoints); }

}  // namespace game
