#pragma once
// What a parking bay asks of the trip passengers' manager when it releases the bus: switch every
// pick-up and drop point off, then choose a new set of pick-up points. The manager registers
// itself in `registered` when it is created; while none is registered a bay asks nothing.

#include "game/state/interface_ref.hpp"

namespace game {

class TripPassengersManager {
 public:
  static inline InterfaceRef<TripPassengersManager> registered;

  // Every pick-up and drop point off; the next drop point to reveal is the first.
  virtual void OnEnable() = 0;
  // selectedLevel + 1 pick-up points on, chosen at random among those not chosen before.
  virtual void Start() = 0;

 protected:
  ~TripPassengersManager() = default;
};

}  // namespace game
