#include "engine/render/camera.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/scenes/menu/loading_screen.hpp"
#include "game/scenes/menu/menu_parts.hpp"
#include "game/scenes/menu/menu_widgets.hpp"
#include "game/ui/loadiing_bar.hpp"
#include "game/ui/on_show_on_hide.hpp"
#include "game/ui/rotatethis.hpp"

namespace game::menu {

namespace {
// In front of the menu's layers (1 and 0) and of the promotion's.
constexpr int kLoadingLayerOrder = 20;
}  // namespace

LoadingScreen buildLoadingScreen(cb::Scene& s, cb::SceneObject& parent) {
  LoadingScreen out;
  auto& layer = s.create("LoadingCanvas", &parent);
  layer.add<ui::Canvas>()->sortingOrder = kLoadingLayerOrder;
  layer.add<ui::RectTransform>();
  out.layer = &layer;

  const glm::vec4 backdrop{0.07f, 0.10f, 0.18f, 1};
  auto& panel = hud::element(s, layer, "LoadingPnl", Box::fill());
  panel.add<ui::Image>()->color = backdrop;
  out.panel = &panel;
  // Between the scenes of a load no camera of theirs is there: this one clears the window first
  // and draws nothing, under whatever scene camera there is.
  auto* clear = panel.add<cb::Camera>();
  clear->clearFlags = cb::CameraClear::SolidColor;
  clear->backgroundColor = backdrop;
  clear->cullingMask = 0;
  clear->depth = -100;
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
  out.bar = &bar;
  // The bar starts from empty every time the screen shows.
  panel.add<OnShowOnHide>()->onShow.addPersistent(&bar, "setFillAmount", 0.0f);
  return out;
}

void buildLoadingPanel(cb::Scene& s, cb::SceneObject& canvas, MainMenuController& c) {
  // Its own layer beside the menu's canvas, not inside it.
  cb::SceneObject& parent = canvas.parent() ? *canvas.parent() : canvas;
  LoadingScreen screen = buildLoadingScreen(s, parent);
  c.loadingPnl = screen.panel;
  c.loadingBar = screen.bar;
}

}  // namespace game::menu
