#pragma once
// The HUD's speed readout and fuel bar, following the bus the player drives.

#include "engine/core/behaviour.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"

namespace cb {
class VehicleController;
}

namespace game {

class DashboardGauges : public cb::Behaviour {
 public:
  cb::Ref<cb::ui::Text> speedTxt;          // whole km/h
  cb::Ref<cb::ui::Image> fuelBar;          // fill: the share of a full tank
  cb::Ref<cb::VehicleController> vehicle;  // unset: the active player vehicle

  void lateUpdate() override;
  void describe(cb::Fields& f) override;

 private:
  int shownSpeed_ = -1;
};

}  // namespace game
