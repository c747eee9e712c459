#pragma once
// The bus's seats, in the order passengers take them: the first one not in use goes to the next
// passenger who sits down. Seats stay taken until the task ends and frees them all together.

#include <vector>

#include "engine/core/scene_object.hpp"
#include "game/play/bus_passenger.hpp"

namespace game {

struct seatsDetail {
  cb::Ref<cb::SceneObject> seatTrans;  // where the passenger sits, facing its way
  bool isUse = false;
  void describe(cb::Fields& f);
};

class BusSeatHandler : public BusSeats {
 public:
  std::vector<seatsDetail> seats;

  bool anySeatFree() const override;
  void freeAllSeats() override;
  void describe(cb::Fields& f) override;
};

}  // namespace game
