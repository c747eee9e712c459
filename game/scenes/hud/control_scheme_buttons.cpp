/*
 * Recolours the three chips after each frame's updates by comparing the controls' scheme with each
 * button's own. At most one comparison holds, so a scheme matching none leaves all three soft.
 */
#include "game/scenes/hud/control_scheme_buttons.hpp"

#include "engine/core/engine.hpp"

#include "game/scenes/hud/hud_style.hpp"

namespace game {

void ControlSchemeButtons::lateUpdate() {
  // Retried while the reference is empty, so the controls may be created after this component.
  if (!controls) controls = findSingle<cb::VehicleControls>();
  cb::VehicleControls* c = controls.get();
  if (!c) return;
  using cb::MobileInputScheme;
  const MobileInputScheme scheme = c->mobileInputScheme;
  auto light = [](const cb::Ref<cb::ui::Image>& chip, bool selected) {
    if (auto* i = chip.get()) i->color = selected ? hud::style::kAccent : hud::style::kChipSoft;
  };
  light(wheel, scheme == MobileInputScheme::SteeringWheel);
  light(tilt, scheme == MobileInputScheme::Tilt);
  light(arrows, scheme == MobileInputScheme::TouchButtons);
}

void ControlSchemeButtons::describe(cb::Fields& f) {
  f.field("wheel", wheel);
  f.field("tilt", tilt);
  f.field("arrows", arrows);
  f.field("controls", controls);
}

}  // namespace game
