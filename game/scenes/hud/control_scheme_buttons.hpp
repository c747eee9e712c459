#pragma once
// Lights the HUD button of the on-screen control scheme in use in the accent colour and leaves the
// others dark: the steering wheel, tilt, and the arrow buttons (touch buttons). The scheme is read
// from the driving controls every frame, so it follows whatever changed it.

#include "engine/core/behaviour.hpp"
#include "engine/ui/image.hpp"
#include "packages/vehicle/vehicle_controls.hpp"

namespace game {

class ControlSchemeButtons : public cb::Behaviour {
 public:
  cb::Ref<cb::ui::Image> wheel, tilt, arrows;  // the buttons' chips
  cb::Ref<cb::VehicleControls> controls;       // looked up in the scene when unset

  void lateUpdate() override;
  void describe(cb::Fields& f) override;
};

}  // namespace game
