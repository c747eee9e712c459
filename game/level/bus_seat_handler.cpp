/*
 * Answers whether a seat is left and releases them all through each seat's isUse flag; with no
 * seats listed, none counts as free.
 */
#include "game/level/bus_seat_handler.hpp"

#include <algorithm>

namespace game {

void seatsDetail::describe(cb::Fields& f) {
  f.field("seatTrans", seatTrans);
  f.field("isUse", isUse);
}

bool BusSeatHandler::anySeatFree() const {
  return std::any_of(seats.begin(), seats.end(), [](const seatsDetail& s) { return !s.isUse; });
}

void BusSeatHandler::freeAllSeats() {
  for (auto& s : seats) s.isUse = false;
}

void BusSeatHandler::describe(cb::Fields& f) { f.field("seats", seats); }

}  // namespace game
