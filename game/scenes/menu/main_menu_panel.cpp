/*
 * Builds the menu's front layer: the title over a shaded band, three large buttons, a row of round
 * ones and the free-coins button. Clicks go to controller operations given by name, some with a
 * fixed argument. The title, the button column and the small row each carry a slide animation;
 * showing the panel starts the title's, and the end of one starts the next.
 */
#include "game/scenes/menu/menu_parts.hpp"
#include "game/scenes/menu/menu_widgets.hpp"
#include "game/ui/on_show_on_hide.hpp"
#include "game/ui/panel_slide_animation.hpp"

namespace game::menu {

namespace {

// Returns the new animation so that the caller can link it to the others; its own sound is turned
// off.
PanelSlideAnimation& slideIn(cb::SceneObject& o, PanelSlideAnimation::SlideFrom from) {
  auto* slide = o.add<PanelSlideAnimation>();
  slide->slideFrom = from;
  slide->playSound = false;
  return *slide;
}

}  // namespace

void buildMainMenuPanel(cb::Scene& s, cb::SceneObject& canvas, MainMenuController& c) {
  // The root is what the controller holds and what carries the show event; the visible parts go
  // under the body.
  MenuPanel p = menuPanel(s, canvas, "MainMenu", {-120, 0});
  c.mainMenu = p.root;
  // A shaded band down the left keeps the buttons readable over the turning bus.
  auto& band = hud::element(s, *p.body, "Band", Box{{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {520, 0}});
  // At 0.55 alpha the band darkens the scene behind it without hiding it.
  band.add<ui::Image>()->color = {0.06f, 0.09f, 0.16f, 0.55f};

  auto& title = hud::element(s, *p.body, "Title", Box::at({0, 1}, {56, -120}, {460, 130}, {0, 1}));
  hud::label(s, title, "Name", "CITY BUS", {74, style::kWhite, true, ui::TextAlign::MiddleLeft},
             Box::at({0, 1}, {0, 0}, {460, 84}, {0, 1}));
  hud::label(s, title, "Tagline", "DRIVER  ·  DEPOT 12",
             {24, style::kGold, true, ui::TextAlign::MiddleLeft},
             Box::at({0, 0}, {4, 4}, {460, 36}, {0, 0}));

  // The height of 300 is just used up: the last button starts 220 down and is 80 high.
  auto& column =
      hud::element(s, *p.body, "Buttons", Box::at({0, 0.5f}, {56, -40}, {400, 300}, {0, 0.5f}));
  // pillButton takes its icon by address, so the icons need to be named variables.
  const Icon play = Icon::Play, bus = Icon::Bus, person = Icon::Person;
  ui::Button& playBtn =
      hud::pillButton(s, column, "PlayBtn", "PLAY", Box::at({0, 1}, {0, 0}, {400, 100}, {0, 1}),
                      PillKind::Primary, &play);
  wire(&playBtn, &c, "playBtnAnimationOutTrigger");
  pulse(playBtn.object(), 1.05f, 1.0f);
  ui::Button& garage =
      hud::pillButton(s, column, "GarageBtn", "GARAGE",
                      Box::at({0, 1}, {0, -124}, {400, 80}, {0, 1}), PillKind::Secondary, &bus);
  wire(&garage, &c, "modeSelectionInMainMenu");
  ui::Button& trips =
      hud::pillButton(s, column, "RiderTripsBtn", "RIDER TRIPS",
                      Box::at({0, 1}, {0, -220}, {400, 80}, {0, 1}), PillKind::Secondary, &person);
  wire(&trips, &c, "riderTripsBtnAction");

  auto& row =
      hud::element(s, *p.body, "SmallButtons", Box::at({0, 0}, {56, 40}, {420, 88}, {0, 0}));
  // The round buttons are 88 wide and placed every 108, which leaves 20 between them.
  const glm::vec2 round{88, 88};
  ui::Button& settings = roundMenuButton(s, row, "SettingsBtn", MenuIcon::Gear,
                                         Box::at({0, 0}, {0, 0}, round, {0, 0}), style::kChip);
  wire(&settings, &c, "settingPnlBtnAnimationInTrigger");
  ui::Button& rate =
      hud::roundButton(s, row, "RateUsBtn", Icon::Star, Box::at({0, 0}, {108, 0}, round, {0, 0}),
                       style::kChip, style::kGold);
  // The rate-us panel takes the main menu's place, so Back closes it rather than asking to quit.
  wire(&rate, &c, "rateUsPanelState", true);
  // A second listener on the same button: one tap both opens the rating panel and closes this one.
  wire(&rate, &c, "mainMenuPanelState", false);
  ui::Button& info = roundMenuButton(s, row, "InfoBtn", MenuIcon::Info,
                                     Box::at({0, 0}, {216, 0}, round, {0, 0}), style::kChip);
  wire(&info, &c, "OpenInfoPanelBtnAction");

  const Icon video = Icon::Video;
  ui::Button& free = hud::pillButton(s, *p.body, "FreeCoinsBtn", "FREE 150",
                                     Box::at({1, 0}, {-style::kMargin, 40}, {280, 88}, {1, 0}),
                                     PillKind::Primary, &video);
  // Anchored to the top right corner and moved 14 out both ways, so the coin overhangs the
  // button's edge.
  hud::iconImage(s, free.object(), "Coin", Icon::Coin, Box::at({1, 1}, {14, 14}, {44, 44}, {1, 1}));
  // The Primary look is overridden here: a gold face, with text and icon in dark ink. The two
  // children are looked up by name, and one that isn't found is simply left alone.
  free.targetGraphic->color = style::kGold;
  if (auto* text = free.object().find("Text")) text->get<ui::Text>()->color = style::kInk;
  if (auto* icon = free.object().find("Icon")) icon->get<ui::Image>()->color = style::kInk;
  wire(&free, &c, "watchVideoBtnAction");
  pulse(free.object(), 1.04f, 1.2f);

  // On the first showing the title drops in, then the buttons slide in from the left, then the
  // small buttons rise, one after another.
  PanelSlideAnimation& t = slideIn(title, PanelSlideAnimation::SlideFrom::Top);
  PanelSlideAnimation& b = slideIn(column, PanelSlideAnimation::SlideFrom::Left);
  PanelSlideAnimation& r = slideIn(row, PanelSlideAnimation::SlideFrom::Buttom);
  // The links are what start the column and the row, since only the title is tied to the show
  // event below. Dropping the first link would cut off both.
  t.playWhenThisEnds.push_back(&b);
  b.playWhenThisEnds.push_back(&r);
  p.root->add<OnShowOnHide>()->onShow.addPersistent(&t, "Animate");
}

}  // namespace game::menu
