#include "game/scenes/menu/menu_parts.hpp"
#include "game/scenes/menu/menu_widgets.hpp"
#include "game/ui/loadiing_bar.hpp"
#include "game/ui/on_show_on_hide.hpp"
#include "game/ui/rotatethis.hpp"

namespace game::menu {

void buildLoadingPanel(cb::Scene& s, cb::SceneObject& canvas, MainMenuController& c) {
  auto& panel = hud::element(s, canvas, "LoadingPnl", Box::fill());
  panel.add<ui::Image>()->color = {0.07f, 0.10f, 0.18f, 1};
  c.loadingPnl = &panel;
  hud::label(s, panel, "Title", "CITY BUS", {80, style::kWhite, true},
             Box::at({0.5f, 0.5f}, {0, 110}, {800, 100}));
  hud::label(s, panel, "Line", "Warming up the engine", {28, style::kFaint, false},
             Box::at({0.5f, 0.5f}, {0, 40}, {800, 44}));
  // A steering wheel that turns while the city loads.
  auto& wheel = hud::iconImage(s, panel, "Wheel", Icon::Wheel,
                               Box::at({0.5f, 0.5f}, {0, -60}, {96, 96}), style::kAccent);
  wheel.object().add<rotatethis>();
  ui::Image& bar =
      menu::fillBar(s, panel, "LoadingBar", Box::at({0.5f, 0}, {0, 90}, {720, 22}), style::kAccent);
  bar.fillAmount = 0;
  bar.object().add<LoadiingBar>()->fillimage = &bar;
  c.loadingBar = &bar;
  // The bar starts from empty every time the screen shows.
  panel.add<OnShowOnHide>()->onShow.addPersistent(&bar, "setFillAmount", 0.0f);
}

}  // namespace game::menu
