#pragma once
// How the bus is routed over the scene's traffic lanes: the costs the bus's autopilot drives by,
// so that the guidance on the road shows the way the autopilot would take. The router lives with
// the scene, on its traffic manager's object, and is made again when the lane network changes.

#include <memory>

#include "engine/core/behaviour.hpp"
#include "packages/traffic/lane_route.hpp"

namespace cb {
class Engine;
}

namespace game {

// The lane costs of the bus's routes.
cb::LaneRouteOptions busLaneRouteOptions();

class BusLaneRouter : public cb::Behaviour {
 public:
  // The scene's router with the bus's costs; null when the scene has no traffic lanes.
  static const cb::LaneRouter* of(cb::Engine& engine);

 private:
  cb::TrafficNetworkPtr network_;
  std::unique_ptr<cb::LaneRouter> router_;
};

}  // namespace game
