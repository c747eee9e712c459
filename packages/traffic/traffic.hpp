#pragma once
// Everything the game needs from the traffic package, in one include.
#include "packages/traffic/car_model.hpp"
#include "packages/traffic/grid_lanes.hpp"
#include "packages/traffic/grid_signals.hpp"
#include "packages/traffic/lane_route.hpp"
#include "packages/traffic/light_model.hpp"
#include "packages/traffic/signal_group.hpp"
#include "packages/traffic/signal_timing.hpp"
#include "packages/traffic/traffic_car.hpp"
#include "packages/traffic/traffic_lane.hpp"
#include "packages/traffic/traffic_light.hpp"
#include "packages/traffic/traffic_manager.hpp"
#include "packages/traffic/traffic_network.hpp"
