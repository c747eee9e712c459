#pragma once
// What the stop service on the gameplay controller needs of a bus passenger and of the bus's
// seats. The passengers and seats themselves live with the level's parts, which build on this
// library, so the controller reaches them through these two bases.

#include <string>

#include "engine/core/behaviour.hpp"

namespace game {

class BusPassenger : public cb::Behaviour {
 public:
  // The stop where this passenger leaves the bus.
  virtual const std::string& dropStopName() const = 0;
  // Start walking into the bus to a seat; a passenger already walking in or seated ignores it.
  virtual void walkIntoBus() = 0;
  // Start walking out of the bus to the waiting spot at the drop stop.
  virtual void getOutInBus() = 0;
};

class BusSeats : public cb::Behaviour {
 public:
  virtual bool anySeatFree() const = 0;
  virtual void freeAllSeats() = 0;
};

}  // namespace game
