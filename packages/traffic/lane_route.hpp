#pragma once
// A route over the traffic lanes from one place to another, as a driver keeping to the rules
// would take it: along lanes in their own direction, through crossings on their connectors, with
// lane changes between lanes running side by side. What an autopilot follows so that it drives
// on the right side of the road, turns from the proper lane, and knows the stop lines ahead.

#include <glm/glm.hpp>
#include <vector>

#include "packages/traffic/traffic_network.hpp"

namespace cb {

struct RouteStop {
  glm::vec3 position{0.0f};  // on the stop line, in the route's lane
  float along = 0;           // metres along the route's points
  int node = -1;             // whose signal governs it
  Approach approach = Approach::South;
};

struct LaneRoute {
  std::vector<glm::vec3> points;  // from the start's place in its lane to the target's
  std::vector<RouteStop> stops;   // stop lines passed, in order
  std::vector<int> lanes;         // the lanes driven, in order
  bool found() const { return points.size() >= 2; }
  float length() const;
};

struct LaneRouteOptions {
  float laneChangeCost = 25;   // metres of driving a lane change is worth avoiding
  float maxStartDistance = 8;  // how far from a lane the start and target may lie
  float minHeadingDot = 0.5f;  // the start's forward against the lane's direction
  // Metres a left turn through a crossing counts for on top of its length: across the oncoming
  // traffic, it is the turn that most often has to wait.
  float leftTurnCost = 0;
  float avoidRadius = 2.5f;
};

// Routes over one network; which lanes run side by side is worked out once, when it is made.
class LaneRouter {
 public:
  explicit LaneRouter(TrafficNetworkPtr network, LaneRouteOptions options = {});

  // `forward` is the way the vehicle faces at `from`; the target's lane is the nearest one
  // running the way `targetForward` points (any way, when it is zero). Empty when either end is
  // off the lanes or nothing connects.
  // Lanes passing within `avoidRadius` of an `avoid` point are left out.
  LaneRoute route(const glm::vec3& from, const glm::vec3& forward, const glm::vec3& to,
                  const glm::vec3& targetForward, const std::vector<glm::vec3>& avoid = {}) const;

 private:
  TrafficNetworkPtr network_;
  LaneRouteOptions options_;
  std::vector<std::vector<int>> beside_;
};

// One route, for a single question (a router keeps the lane pairs for many).
LaneRoute findLaneRoute(const TrafficNetwork& network, const glm::vec3& from,
                        const glm::vec3& forward, const glm::vec3& to,
                        const glm::vec3& targetForward, const LaneRouteOptions& options = {});

}  // namespace cb
