/*
 * Builds the profile screen, where the player types a name, may choose a character and starts the
 * rider trips. The name panel and the character panel share one canvas; UIcoding holds pointers to
 * both and to the input field, and the character panel starts switched off. The character cards
 * report to CharacterSelection, the back button opens "Level" through SceneLink, and the power
 * button goes to closedemo.
 */
#include "engine/ui/ui.hpp"
#include "game/scenes/trips/trip_screen_parts.hpp"
#include "game/scenes/trips/trip_screens.hpp"
#include "game/scenes/wire_button.hpp"
#include "game/trips/character_selection.hpp"
#include "game/trips/scene_link.hpp"

namespace game::trips {

namespace {

// The mode stored with the name: the trips are what this screen leads to.
constexpr const char* kTripMode = "Rider trips";

// Builds the field from a background chip with two text children, one for the typed name and one
// for the hint. Both use the same insets, font size and alignment, so the name appears exactly
// where the hint stood; change them together.
ui::InputField& nameField(cb::Scene& s, cb::SceneObject& parent) {
  auto& o = hud::element(s, parent, "NameInput", Box::at(kTop, {0, -128}, {440, 76}));
  hud::chip(o, style::kCardBand, 20, false);
  auto* field = o.add<ui::InputField>();
  field->characterLimit = 20;
  auto& shown = hud::element(s, o, "Text", Box::fill({24, 0, 24, 0}));
  auto* text = shown.add<ui::Text>();
  text->fontSize = 32;
  text->color = style::kInk;
  text->alignment = ui::TextAlign::MiddleLeft;
  // Neither text takes pointer hits, so a click on the words reaches the input field's own box
  // behind them.
  text->raycastTarget = false;
  auto& hint = hud::element(s, o, "Placeholder", Box::fill({24, 0, 24, 0}));
  auto* hintText = hint.add<ui::Text>();
  hintText->text = "Your name";
  hintText->fontSize = 32;
  hintText->color = style::kMuted;
  hintText->alignment = ui::TextAlign::MiddleLeft;
  hintText->raycastTarget = false;
  field->textComponent = text;
  field->placeholder = hintText;
  return *field;
}

void buildNamePanel(cb::Scene& s, cb::SceneObject& canvas, UIcoding& coding) {
  cb::SceneObject& card =
      menu::card(s, canvas, "NamePanel", Box::at(kMiddle, {0, -40}, {560, 430}));
  // Only the card is handed over, so the title and the round buttons, which are children of the
  // canvas, do not depend on this panel being on.
  coding.menupaneloff = &card;
  hud::label(s, card, "Title", "What is your name?", {36, style::kInk, true},
             Box::at(kTop, {0, -40}, {480, 48}));
  // This is wording only: the field itself sets just the upper limit of 20 characters.
  hud::label(s, card, "Hint", "Four letters at least", {22, menu::kSubtleInk, false},
             Box::at(kTop, {0, -88}, {480, 30}));
  coding.NameInput = &nameField(s, card);
  const Icon play = Icon::Play, person = Icon::Person;
  // The mode is wrapped in a std::string so that the handler's argument is a string value and not
  // a bare character pointer.
  wire(&hud::pillButton(s, card, "StartBtn", "START", Box::at(kBottom, {0, 120}, {400, 80}),
                        PillKind::Primary, &play),
       &coding, "StartGame", std::string(kTripMode));
  wire(&hud::pillButton(s, card, "CharacterBtn", "CHOOSE CHARACTER",
                        Box::at(kBottom, {0, 34}, {400, 68}), PillKind::Secondary, &person),
       &coding, "charcterselection");
}

// `value` does two jobs: it is the argument GetCharacter receives when the button is pressed, and
// it picks the badge colour, kChip for 0 and kAccent for anything else. `x` is the card's offset
// from the middle of the panel.
void characterCard(cb::Scene& s, cb::SceneObject& parent, CharacterSelection& choice,
                   const char* name, Icon icon, const char* title, int value, float x) {
  cb::SceneObject& card = menu::card(s, parent, name, Box::at(kMiddle, {x, 0}, {340, 380}));
  auto& badge = hud::element(s, card, "Badge", Box::at(kTop, {0, -40}, {140, 140}));
  hud::chip(badge, value == 0 ? style::kChip : style::kAccent, 70, false);
  hud::iconImage(s, badge, "Icon", icon, Box::at(kMiddle, {0, 0}, {88, 88}), style::kWhite);
  hud::label(s, card, "Title", title, {34, style::kInk, true}, Box::at(kTop, {0, -200}, {300, 48}));
  wire(&hud::pillButton(s, card, "ChooseBtn", "CHOOSE", Box::at(kBottom, {0, 40}, {260, 72}),
                        PillKind::Primary),
       &choice, "GetCharacter", value);
}

void buildCharacterPanel(cb::Scene& s, cb::SceneObject& canvas, UIcoding& coding,
                         CharacterSelection& choice) {
  auto& panel = hud::element(s, canvas, "CharacterPanel", Box::fill());
  coding.Selectpanel = &panel;
  // The caption sits below the cards: they reach down to -190 (half of 380), and the caption, 40
  // high and centred at -235, starts at -215.
  hud::label(s, panel, "Caption", "Play as the driver or as a customer", {26, style::kInk, false},
             Box::at(kMiddle, {0, -235}, {600, 40}));
  // Cards 340 wide at -200 and 200 leave a gap of 60 between them. The values 0 and 1 are what the
  // choice is reported as, so swapping the cards on screen means swapping `x`, not the values.
  characterCard(s, panel, choice, "Driver", Icon::Wheel, "Driver", 0, -200);
  characterCard(s, panel, choice, "Customer", Icon::Person, "Customer", 1, 200);
  // Switched off once its contents are in place, so the screen opens on the name panel alone.
  panel.setActive(false);
}

}  // namespace

void buildProfile(cb::Scene& s) {
  auto& root = s.create("Profile");
  auto* coding = root.add<UIcoding>();
  auto* choice = root.add<CharacterSelection>();
  auto* close = root.add<closedemo>();
  auto* link = root.add<SceneLink>();
  backdropCamera(s, root);
  cb::SceneObject& canvas = screenCanvas(s, &root);
  hud::label(s, canvas, "Title", "Rider trips", {52, style::kWhite, true},
             Box::at(kTop, {0, -60}, {760, 70}));
  buildNamePanel(s, canvas, *coding);
  buildCharacterPanel(s, canvas, *coding, *choice);
  const glm::vec2 round{style::kRoundButton, style::kRoundButton};
  const float y = -style::kMargin - 36;
  wire(&menu::roundMenuButton(s, canvas, "BackBtn", MenuIcon::Back,
                              Box::at(kTopLeft, {style::kMargin + 36, y}, round), style::kChip),
       link, "open", std::string("Level"));
  wire(&menu::roundMenuButton(s, canvas, "CloseDemoBtn", MenuIcon::Power,
                              Box::at(kTopRight, {-style::kMargin - 36, y}, round), style::kChip),
       close, "CloseDemo");
}

}  // namespace game::trips
