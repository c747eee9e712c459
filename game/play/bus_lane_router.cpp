/*
 * Hands out one lane router for the scene, built on first request and cached in a component that
 * is added to the traffic manager's object.
 */
#include "game/play/bus_lane_router.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/scene_object.hpp"
#include "packages/traffic/traffic_manager.hpp"

namespace game {

cb::LaneRouteOptions busLaneRouteOptions() {
  cb::LaneRouteOptions options;
  // Three right turns round a block rather than a left across the oncoming traffic, mostly.
  options.leftTurnCost = 150;
  return options;
}

const cb::LaneRouter* BusLaneRouter::of(cb::Engine& engine) {
  auto* traffic = engine.findObjectOfType<cb::TrafficManager>();
  if (!traffic || !traffic->network()) return nullptr;
  auto* holder = traffic->object().get<BusLaneRouter>();
  if (!holder) holder = traffic->object().add<BusLaneRouter>();
  // A changed network forces a rebuild, which destroys the old router; callers should ask again
  // rather than keep the pointer.
  if (traffic->network() != holder->network_ || !holder->router_) {
    holder->network_ = traffic->network();
    holder->router_ = std::make_unique<cb::LaneRouter>(holder->network_, busLaneRouteOptions());
  }
  return holder->router_.get();
}

}  // namespace game
