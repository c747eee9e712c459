/*
 * Builds the menu's four dialogs: leaving the game, rating it, how to drive, and the privacy
 * notice. Each gets its own panel, whose root is stored in the controller, and a shared card
 * layout, with buttons that call controller operations by name. STAY, LATER and GOT IT share the
 * back operation, while the privacy buttons also switch their panel off directly.
 */
#include "game/scenes/menu/menu_parts.hpp"
#include "game/scenes/menu/menu_widgets.hpp"
#include "game/ui/fun_object_set_active.hpp"

namespace game::menu {

namespace {

// A dialog card: an icon badge, a heading and a wrapped paragraph; returns the card.
cb::SceneObject& dialogCard(cb::Scene& s, cb::SceneObject& body, glm::vec2 size, Icon* hudIcon,
                            MenuIcon icon, glm::vec4 badgeColour, const char* heading,
                            const char* text) {
  auto& sheet = card(s, body, "Card", Box::at({0.5f, 0.5f}, {0, -10}, size));
  // The badge is 96 high and raised by 44, so it straddles the card's top edge; radius 48 makes it
  // a circle.
  auto& badge = hud::element(s, sheet, "Badge", Box::at({0.5f, 1}, {0, 44}, {96, 96}, {0.5f, 1}));
  hud::chip(badge, badgeColour, 48);
  // A non-null hudIcon wins and the MenuIcon argument is then ignored, as with the star of the
  // rating dialog.
  if (hudIcon) hud::iconImage(s, badge, "Icon", *hudIcon, Box::fill(glm::vec4(20)));
  else menuIconImage(s, badge, "Icon", icon, Box::fill(glm::vec4(18)));
  hud::label(s, sheet, "Heading", heading, {36, style::kInk, true},
             Box::at({0.5f, 1}, {0, -64}, {size.x - 60, 52}, {0.5f, 1}));
  // The text starts 122 down and is size.y - 250 high, so it ends 128 above the card's foot.
  // Buttons reach up to 30 + 80 = 110, which leaves 18 between them at any card height.
  auto& t = hud::label(s, sheet, "Text", text, {24, style::kMuted, false},
                       Box::at({0.5f, 1}, {0, -122}, {size.x - 90, size.y - 250}, {0.5f, 1}));
  t.wrap = true;
  return sheet;
}

// Puts the refusing button on the left and the accepting one on the right, 30 apart. The out
// pointers are optional and let a caller hang more listeners on the buttons.
void twoButtons(cb::Scene& s, cb::SceneObject& sheet, MainMenuController& c, const char* no,
                const char* noOp, const char* yes, const char* yesOp, ui::Button** noOut = nullptr,
                ui::Button** yesOut = nullptr) {
  ui::Button& a =
      hud::pillButton(s, sheet, "NoBtn", no, Box::at({0.5f, 0}, {-130, 30}, {230, 80}, {0.5f, 0}),
                      PillKind::Secondary);
  ui::Button& b =
      hud::pillButton(s, sheet, "YesBtn", yes, Box::at({0.5f, 0}, {130, 30}, {230, 80}, {0.5f, 0}),
                      PillKind::Primary);
  wire(&a, &c, noOp);
  wire(&b, &c, yesOp);
  if (noOut) *noOut = &a;
  if (yesOut) *yesOut = &b;
}

}  // namespace

void buildDialogs(cb::Scene& s, cb::SceneObject& canvas, MainMenuController& c) {
  {
    MenuPanel p = menuPanel(s, canvas, "ExitPnl", {0, -80}, true, true);
    c.exitPnl = p.root;
    auto& sheet = dialogCard(
        s, *p.body, {600, 380}, nullptr, MenuIcon::Power, style::kDanger, "Leave the depot?",
        "Your coins and your buses stay safe in the garage until your next shift.");
    twoButtons(s, sheet, c, "STAY", "backBtnAction", "QUIT", "exitYesBtnAction");
  }
  {
    MenuPanel p = menuPanel(s, canvas, "RateUsPnl", {0, -80}, true, true);
    c.rateUsPnl = p.root;
    Icon star = Icon::Star;
    auto& sheet =
        dialogCard(s, *p.body, {620, 440}, &star, MenuIcon::Info, style::kGold,
                   "Enjoying the ride?", "A rating helps us build more routes, buses and cities.");
    // The stars take the place where the paragraph would begin, from 120 to 184 down the card.
    auto& stars =
        hud::element(s, sheet, "Stars", Box::at({0.5f, 1}, {0, -120}, {240, 64}, {0.5f, 1}));
    stars.add<ui::Image>()->texture = hud::starStrip(96);
    stars.get<ui::Image>()->color = style::kGold;
    if (auto* text = sheet.find("Text")) {
      auto* rt = text->get<ui::RectTransform>();
      // Moves the paragraph from 122 to 194 down, 10 below the stars. Its height is cut to 80, so
      // it ends at 274, above the buttons, which begin at 330 in this card of 440.
      rt->anchoredPosition.y -= 72;
      rt->sizeDelta.y = 80;
    }
    // Fits the strip into the 240 by 64 box without stretching the stars.
    stars.get<ui::Image>()->preserveAspect = true;
    stars.get<ui::Image>()->raycastTarget = false;
    twoButtons(s, sheet, c, "LATER", "backBtnAction", "RATE", "rateUsBtnAction");
  }
  {
    // Shown and hidden without triggers.
    MenuPanel p = menuPanel(s, canvas, "InfoPnl", {0, 0}, false, true);
    c.infoPnl = p.root;
    auto& sheet = dialogCard(
        s, *p.body, {760, 470}, nullptr, MenuIcon::Info, style::kAccent, "How to drive",
        "Pick a mode and its bus, paint it in the garage and choose a trip. Steer bottom left, "
        "pedals bottom right. Park inside the bay at each stop, let your rider board, then follow "
        "the arrows to the drop stop. Tolls cost coins; red lights and crashes cost fines.");
    // With a single button there is nothing to decline, so twoButtons isn't used; the size and
    // height above the foot still suit the text's spacing.
    ui::Button& ok =
        hud::pillButton(s, sheet, "OkBtn", "GOT IT",
                        Box::at({0.5f, 0}, {0, 30}, {280, 80}, {0.5f, 0}), PillKind::Primary);
    wire(&ok, &c, "backBtnAction");
  }
  {
    // The first start's notice, above the menu; its buttons close it.
    MenuPanel p = menuPanel(s, canvas, "PrivacyPnl", {0, 0}, false, true);
    c.privacyPnl = p.root;
    auto& sheet = dialogCard(
        s, *p.body, {760, 450}, nullptr, MenuIcon::Shield, {0.20f, 0.62f, 0.40f, 1}, "Your privacy",
        "This game keeps your coins, buses and progress on this device. It counts which screens "
        "you open to make the game better, and shows ads for free coins. You can play either way.");
    // Both addresses are passed to twoButtons, which fills them in, so they can be used below
    // without a check.
    ui::Button* no = nullptr;
    ui::Button* yes = nullptr;
    twoButtons(s, sheet, c, "DECLINE", "declinedPrivacyBtnAction", "ACCEPT",
               "acceptPrivacyBtnAction", &no, &yes);
    // Sits on the panel's root, so SetActiveFalse hides the whole dialog. It is added after the
    // controller's operation on both buttons, so either answer closes the notice.
    auto* close = p.root->add<FunObjectSetActive>();
    no->onClick.addPersistent(close, "SetActiveFalse");
    yes->onClick.addPersistent(close, "SetActiveFalse");
    // Built hidden: the notice stays out of sight until its root is activated.
    p.root->setActive(false);
  }
}

}  // namespace game::menu
