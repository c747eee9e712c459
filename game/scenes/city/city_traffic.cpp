/*
 * Translates the city plan into the traffic package's grid, reusing the painted stop line's
 * measure.
 */
#include "game/scenes/city/city_traffic.hpp"

#include "game/scenes/city/city_style.hpp"

namespace game {

cb::TrafficGrid cityTrafficGrid(const CityPlan& plan) {
  cb::TrafficGrid g;
  g.origin = {-CityPlan::kHalfExtent, -CityPlan::kHalfExtent};
  g.columns = g.rows = CityPlan::kBlocks + 1;
  g.pitch = CityPlan::kPitch;
  g.laneWidth = CityPlan::kLaneWidth;
  g.lanesEachWay = CityPlan::kLanesEachWay;
  // Measured from the road's edge, not the crossing's centre, which leaves 4.5 m.
  g.stopLineSetback = city::kStopLine - city::kHalfRoad;
  std::vector<bool> lit;
  for (const CityIntersection& x : plan.intersections) lit.push_back(x.signalised);
  const int rows = g.rows;
  // Captures copies, so the grid can outlive the plan. Intersections must be stored column by
  // column; an index past the end counts as unsignalised.
  g.signalised = [lit, rows](int column, int row) {
    auto i = static_cast<std::size_t>(column * rows + row);
    return i < lit.size() && lit[i];
  };
  return g;
}

}  // namespace game
