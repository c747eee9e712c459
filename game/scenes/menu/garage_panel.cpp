/*
 * Lays out the garage layer: a card of three stat bars, a row of paint buttons for each bus, the
 * coin balance, the price with its select-or-buy button, and the notice for too few coins. The
 * widgets hang under the panel's body, the controller's fields are pointed at the ones it works
 * with, and the buttons are tied to its operations by name. No saved state is read here, so texts
 * such as the price "0" are only starting values.
 */
#include "game/scenes/buses/bus_builder.hpp"
#include "game/scenes/menu/menu_parts.hpp"
#include "game/scenes/menu/menu_widgets.hpp"

namespace game::menu {

namespace {

// Object names for the swatches, not text on screen. k indexes the list unchecked, so it needs at
// least busColourCount entries.
const char* const kColourNames[] = {"Classic", "Second", "Third", "Fourth", "Fifth"};

// One bus's colour buttons along the foot of the screen, with the bus's name over its bars.
cb::SceneObject& colourGroup(cb::Scene& s, cb::SceneObject& parent, MainMenuController& c,
                             int bus) {
  // The group fills its parent, so the groups of different buses lie exactly on top of one
  // another.
  auto& group = hud::element(s, parent, "ColorBtns" + std::to_string(bus), Box::fill());
  hud::label(s, group, "BusName", kBusTitles[bus],
             {38, style::kInk, true, ui::TextAlign::MiddleLeft},
             Box::at({0, 1}, {48, -150}, {320, 50}, {0, 1}));
  // Five slots of 84 plus 14 at either end make 448. A swatch sits 6 into its slot, so the last
  // one runs from 14 + 336 + 6 = 356 to 428.
  auto& row = hud::element(s, group, "Colours",
                           Box::at({0.5f, 0}, {-150, 28}, {5 * 84.0f + 28, 100}, {0.5f, 0}));
  hud::chip(row, style::kCard, 50);
  // The school bus's buttons call its own operation, the others the shared tint.
  const char* op = bus == 1 ? "changeSchoolBusColor" : "changeBus01Color";
  for (int k = 0; k < busColourCount; ++k) {
    auto& swatch = hud::element(s, row, kColourNames[k],
                                Box::at({0, 0.5f}, {14 + k * 84.0f + 6, 0}, {72, 72}, {0, 0.5f}));
    auto& ring =
        hud::chip(swatch, {0.78f, 0.81f, 0.86f, 1}, 36, false);  // frames the white paints too
    // Inset by 7 in a swatch of 72, the paint is 58 across, so radius 29 makes it round inside the
    // ring.
    auto& dot = hud::element(s, swatch, "Paint", Box::fill(glm::vec4(7)));
    hud::chip(dot, busLivery(bus, k), 29, false).raycastTarget = false;
    auto* b = swatch.add<ui::Button>();
    b->targetGraphic = &ring;
    // Only the variant k is handed over, not the bus, so the operation has to know from elsewhere
    // which bus it paints.
    wire(b, &c, op, k);
  }
  return group;
}

}  // namespace

void buildGaragePanel(cb::Scene& s, cb::SceneObject& canvas, MainMenuController& c) {
  MenuPanel p = menuPanel(s, canvas, "BusSelection", {0, -100});
  c.busSelection = p.root;

  auto& stats = card(s, *p.body, "Stats", Box::at({0, 1}, {24, -100}, {360, 420}, {0, 1}));
  hud::label(s, stats, "Heading", "GARAGE", {22, style::kAccent, true, ui::TextAlign::MiddleLeft},
             Box::at({0, 1}, {24, -18}, {300, 30}, {0, 1}));
  struct Row {
    const char* name;
    glm::vec4 colour;
    // Points at the controller's own field, so the loop below can store each new bar straight into
    // it.
    cb::Ref<ui::Image>* field;
  };
  const Row rows[] = {{"POWER", {0.95f, 0.45f, 0.15f, 1}, &c.powerCharacteristics},
                      {"STRENGTH", {0.20f, 0.55f, 0.90f, 1}, &c.strengthCharacteristics},
                      {"HEALTH", {0.22f, 0.72f, 0.40f, 1}, &c.healthCharacteristics}};
  for (int i = 0; i < 3; ++i) {
    // Rows start at -112, -202 and -292; the last bar then ends at -292 - 38 - 22 = -352, inside
    // the card's 420.
    const float y = -112.0f - i * 90.0f;
    hud::label(s, stats, std::string(rows[i].name) + "Label", rows[i].name,
               {22, style::kMuted, true, ui::TextAlign::MiddleLeft},
               Box::at({0, 1}, {24, y}, {300, 30}, {0, 1}));
    *rows[i].field = &fillBar(s, stats, std::string(rows[i].name) + "Bar",
                              Box::at({0, 1}, {24, y - 38}, {312, 22}, {0, 1}), rows[i].colour);
  }
  // Pushed in bus order, so a group's index in the list is its bus number.
  for (int bus = 0; bus < kBusModeCount; ++bus)
    c.busSelectionColorBtns.push_back(&colourGroup(s, *p.body, c, bus));

  // The balance, in the same place as the main layer's, which this layer covers.
  c.busSelectionCoinsTxt =
      &balanceChip(s, *p.body, "Coins", "BusSelectionCoinsTxt", Balance::Coins,
                   Box::at({1, 1}, {-style::kMargin, -style::kMargin}, {210, 64}, {1, 1}));

  // Price and the select/buy button, bottom right.
  auto& buy = card(s, *p.body, "Buy", Box::at({1, 0}, {-24, 28}, {330, 226}, {1, 0}));
  hud::label(s, buy, "PriceLabel", "PRICE", {20, style::kMuted, true, ui::TextAlign::MiddleLeft},
             Box::at({0, 1}, {24, -14}, {200, 28}, {0, 1}));
  auto& price = hud::element(s, buy, "Price", Box::at({0.5f, 1}, {0, -42}, {290, 60}, {0.5f, 1}));
  c.colorCoins = &hud::iconImage(s, price, "ColorCoins", Icon::Coin,
                                 Box::at({0, 0.5f}, {20, 0}, {52, 52}, {0, 0.5f}))
                      .object();
  // The left inset of 80 keeps a long price off the coin, which ends at 20 + 52 = 72.
  c.busesPrice =
      &hud::label(s, price, "BusesPrice", "0", {44, style::kInk, true, ui::TextAlign::MiddleRight},
                  Box::fill({80, 0, 24, 0}));
  ui::Button& select =
      hud::pillButton(s, buy, "SelectOrBuyBtn", "SELECT",
                      Box::at({0.5f, 0}, {0, 20}, {290, 96}, {0.5f, 0}), PillKind::Primary);
  // Relies on pillButton naming its label object "Text".
  c.selectOrBuyBusBtnTxt = select.object().find("Text")->get<ui::Text>();
  c.selectOrButBtnLockImg = &hud::iconImage(s, select.object(), "SelectOrButBtnLockImg", Icon::Lock,
                                            Box::at({0, 0.5f}, {28, 0}, {44, 44}, {0, 0.5f}))
                                 .object();
  wire(&select, &c, "selectBusBtnAction");
  // The colour row's top is at 28 + 100 = 128, so 137 puts the notice just above it.
  c.dontHaveCoinsTxt =
      &noticeLabel(s, *p.body, "DontHaveCoinsTxt", "Not enough coins: watch a video for 150 more",
                   Box::at({0.5f, 0}, {-150, 137}, {640, 52}, {0.5f, 0}), style::kDanger);
}

}  // namespace game::menu
