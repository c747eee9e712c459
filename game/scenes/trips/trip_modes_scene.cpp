/*
 * Builds the mode choice screen: one card for each entry of kModes, and a back button. The cards
 * and the back button share a single SceneLink, whose "open" gets the name of the scene to go to.
 */
#include "game/scenes/trips/trip_screen_parts.hpp"
#include "game/scenes/trips/trip_screens.hpp"
#include "game/scenes/wire_button.hpp"
#include "game/trips/scene_link.hpp"

namespace game::trips {

namespace {

// One row of the table below. `name` is only the card object's name, while `scene` is the text
// handed to SceneLink, so it must be spelled exactly as the scene is.
struct ModeCard {
  const char* name;
  Icon icon;
  const char* title;
  const char* text;
  const char* scene;
};

// The game's two ways to play: rider trips go on to the player's name, bus routes to the bus
// modes' own menu.
constexpr ModeCard kModes[] = {
    {"RiderTripsMode", Icon::Person, "Rider trips",
     "Pick riders up at their bay and drive them to their stop.", "Profile"},
    {"BusRoutesMode", Icon::Bus, "Bus routes",
     "Serve each stop on time: city bus, school bus or coach.", "MainMenu"},
};

void modeCard(cb::Scene& s, cb::SceneObject& parent, SceneLink& link, const ModeCard& mode,
              float x) {
  cb::SceneObject& card = menu::card(s, parent, mode.name, Box::at(kMiddle, {x, -40}, {400, 440}));
  auto& badge = hud::element(s, card, "Badge", Box::at(kTop, {0, -36}, {128, 128}));
  hud::chip(badge, style::kChip, 64, false);
  hud::iconImage(s, badge, "Icon", mode.icon, Box::at(kMiddle, {0, 0}, {80, 80}), style::kWhite);
  hud::label(s, card, "Title", mode.title, {36, style::kInk, true},
             Box::at(kTop, {0, -176}, {360, 48}));
  hud::label(s, card, "Text", mode.text, {22, menu::kSubtleInk, false},
             Box::at(kTop, {0, -226}, {340, 72}));
  const Icon play = Icon::Play;
  wire(&hud::pillButton(s, card, "PlayBtn", "PLAY", Box::at(kBottom, {0, 36}, {300, 72}),
                        PillKind::Primary, &play),
       &link, "open", std::string(mode.scene));
}

}  // namespace

void buildTripModes(cb::Scene& s) {
  auto& root = s.create("Level");
  auto* link = root.add<SceneLink>();
  backdropCamera(s, root);
  cb::SceneObject& canvas = screenCanvas(s, &root);
  screenTitle(s, canvas, "Choose a mode", "Two ways to drive the city");
  // Cards 400 wide in steps of 440 leave a gap of 40, centred for two cards at -220 and 220. A
  // third would land at 660, past the half-width of 640.
  float x = -220;
  for (const ModeCard& mode : kModes) {
    modeCard(s, canvas, *link, mode, x);
    x += 440;
  }
  // "Mainmenu" is the rider trips' own menu; the bus routes card opens "MainMenu", and the two
  // names differ only in the capital M.
  wire(&menu::roundMenuButton(
           s, canvas, "BackBtn", MenuIcon::Back,
           Box::at(kTopLeft, {style::kMargin + 36, -style::kMargin - 36}, {72, 72}), style::kChip),
       link, "open", std::string("Mainmenu"));
}

}  // namespace game::trips
