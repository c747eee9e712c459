#pragma once
// The task passengers' side of a bus: its seats (BusSeatHandler) and the path in from the front
// door (BusInnerWayPoints), both on the bus's root object.

#include "game/level/bus_seat_handler.hpp"
#include "game/scenes/buses/bus_builder.hpp"

namespace game {

// Adds both to `bus.root` and returns the seat handler (nullptr without a root).
BusSeatHandler* addBusSeatHandler(const BusObjects& bus);

}  // namespace game
