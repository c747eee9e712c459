#include "game/play/dashboard_gauges.hpp"

#include <cmath>

#include "packages/vehicle/vehicle.hpp"

namespace game {

void DashboardGauges::lateUpdate() {
  cb::VehicleController* v = vehicle.get();
  if (!v) v = cb::VehicleController::activePlayer();
  if (!v) return;
  int speed = static_cast<int>(std::lround(std::abs(v->speedKmh())));
  // The label only changes when the number does, so the text is not laid out every frame.
  if (auto* t = speedTxt.get(); t && speed != shownSpeed_) {
    t->text = std::to_string(speed);
    shownSpeed_ = speed;
  }
  if (auto* bar = fuelBar.get()) bar->fillAmount = v->fuelFraction();
}

void DashboardGauges::describe(cb::Fields& f) {
  f.field("speedTxt", speedTxt);
  f.field("fuelBar", fuelBar);
  f.field("vehicle", vehicle);
}

}  // namespace game
