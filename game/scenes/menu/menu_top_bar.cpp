#include "game/scenes/menu/menu_parts.hpp"
#include "game/scenes/menu/menu_widgets.hpp"

namespace game::menu {

void buildTopBar(cb::Scene& s, cb::SceneObject& canvas, MainMenuController& c) {
  auto& bar = hud::element(s, canvas, "TopBar", Box::fill());
  c.exitBtnSprite = menuIcon(MenuIcon::Power);
  c.backBtnSprite = menuIcon(MenuIcon::Back);
  ui::Button& back = roundMenuButton(
      s, bar, "ExitOrBackBtn", MenuIcon::Power,
      Box::at({0, 1}, {style::kMargin, -style::kMargin}, glm::vec2(style::kRoundButton), {0, 1}),
      style::kChip);
  c.exitOrBackBtnImg = back.object().find("Icon")->get<ui::Image>();
  wire(&back, &c, "backBtnAction");

  // The caption stands beside the button, clear of the banner advert at the top centre.
  auto& captionChip =
      hud::element(s, bar, "Caption", Box::at({0, 1}, {112, -28}, {340, 64}, {0, 1}));
  hud::chip(captionChip, style::kChipSoft, 32);
  c.panelNameTxt = &hud::label(s, captionChip, "PanelNameTxt", "MAIN MENU",
                               {28, style::kWhite, true}, Box::fill({20, 0, 20, 0}));

  c.coinTxt = &balanceChip(s, bar, "Coins", "CoinTxt", Balance::Coins,
                           Box::at({1, 1}, {-style::kMargin, -style::kMargin}, {210, 64}, {1, 1}));

  // A short notice at the foot of the screen (a store page that cannot open, say).
  c.noticeTxt = &noticeLabel(s, bar, "NoticeTxt", "",
                             Box::at({0.5f, 0}, {0, 36}, {660, 60}, {0.5f, 0}), style::kChip);
}

}  // namespace game::menu
