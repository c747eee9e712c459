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

  auto& coins = hud::element(
      s, bar, "Coins", Box::at({1, 1}, {-style::kMargin, -style::kMargin}, {210, 64}, {1, 1}));
  hud::chip(coins, style::kChipSoft, 32);
  hud::iconImage(s, coins, "CoinIcon", Icon::Coin,
                 Box::at({0, 0.5f}, {10, 0}, {48, 48}, {0, 0.5f}));
  c.coinTxt =
      &hud::label(s, coins, "CoinTxt", "0", {34, style::kGold, true, ui::TextAlign::MiddleRight},
                  Box::fill({64, 0, 22, 0}));

  // A short notice at the foot of the screen (a store page that cannot open, say).
  c.noticeTxt = &noticeLabel(s, bar, "NoticeTxt", "",
                             Box::at({0.5f, 0}, {0, 36}, {660, 60}, {0.5f, 0}), style::kChip);
}

}  // namespace game::menu
