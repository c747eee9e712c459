#pragma once
// Lanes for a rectangular grid of two-way roads with right-hand traffic: east-west roads (rows,
// south to north) crossing north-south roads (columns, west to east) at regular spacing.
//
// Every road between two crossings carries `lanesEachWay` lanes in each direction (lane 0 at the
// kerb). Through each crossing run connectors: straight on in every lane, right turns from the
// kerb lane, left turns from the inner lane (where an arm is missing at the edge of the grid,
// a lane with no way on turns into the same lane of the arm that is there). Lanes arriving at a
// signalised crossing stop at its stop line, `stopLineSetback` before the crossing road's edge.
// Right turns chained make the loops round a block (TrafficNetwork::turnLoop).

#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "packages/traffic/signal_timing.hpp"
#include "packages/traffic/traffic_network.hpp"

namespace cb {

struct TrafficGrid {
  glm::vec2 origin{-300.0f, -300.0f};  // the south-west crossing (x east, second value z north)
  int columns = 7;                     // north-south roads
  int rows = 7;                        // east-west roads
  float pitch = 100.0f;                // road centre to road centre
  float laneWidth = 3.5f;
  int lanesEachWay = 2;
  float height = 0.0f;          // of the road surface
  float speedLimit = 13.9f;     // m/s between crossings
  float turnSpeedLimit = 8.0f;  // m/s on turns through a crossing (tight bends go slower)
  float stopLineSetback = 1.5f;
  float pointSpacing = 1.0f;  // along bends
  float straightWeight = 3.0f, rightWeight = 1.0f, leftWeight = 1.0f;
  // Which crossings have lights; unset: every crossing off the edge of the grid.
  std::function<bool(int column, int row)> signalised;

  bool isSignalised(int column, int row) const;
  float halfRoad() const { return laneWidth * static_cast<float>(lanesEachWay); }
  glm::vec3 crossing(int column, int row) const;
  // Whether a road leaves the crossing towards that side (edge crossings lack the outer arms).
  bool hasArm(int column, int row, Approach side) const;
};

// The node of crossing (column, row) in the network buildGridNetwork makes: column × rows + row.
int gridNode(const TrafficGrid& grid, int column, int row);

// The finalised network of the grid: one node per crossing, in gridNode order.
TrafficNetworkPtr buildGridNetwork(const TrafficGrid& grid);

// The lane leaving crossing (column, row) towards `side`, `lane` lanes in from the kerb; -1 if
// there is none.
int gridLane(const TrafficGrid& grid, const TrafficNetwork& network, int column, int row,
             Approach side, int lane = 0);

// The route round the block north-east of crossing (column, row), clockwise in the kerb lanes
// (right turns only): lanes for TrafficCar::route. Empty where there is no such block.
std::vector<int> gridBlockLoop(const TrafficGrid& grid, const TrafficNetwork& network, int column,
                               int row);

// Where a stop line runs: across every lane arriving from `approach`, `forward` the way they go.
struct StopLinePlace {
  glm::vec3 centre{0.0f};
  glm::vec3 forward{0.0f, 0.0f, 1.0f};
  float width = 0;
};
StopLinePlace gridStopLine(const TrafficGrid& grid, int column, int row, Approach approach);

// Unit vector of travel for traffic arriving from `approach` (from the south: north, +z).
glm::vec3 travelFrom(Approach approach);

}  // namespace cb
