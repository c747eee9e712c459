/*
 * Builds the main menu of the rider trips: a promo card beside the play, modes and video buttons,
 * a row of round buttons at the top right, and two modal panels for settings and quitting. One
 * mainmenumanager on the root receives the button presses, and the build functions store in it the
 * panels, cash text, sound face and notice it works with. The modal panels start switched off and
 * are built last, after the parts they have to cover.
 */
#include "game/scenes/trips/trip_screen_parts.hpp"
#include "game/scenes/trips/trip_screens.hpp"
#include "game/scenes/wire_button.hpp"
#include "game/trips/mainmenumanager.hpp"

namespace game::trips {

namespace {

constexpr const char* kPrivacyPage = "https://marrowfen.com/privacy-policy";

// The card and the button column are children of MainPanel, so switching that one object hides or
// shows both. The title, the cash chip and the round buttons hang on the canvas and are not
// affected.
void buildMainPanel(cb::Scene& s, cb::SceneObject& canvas, mainmenumanager& m) {
  auto& panel = hud::element(s, canvas, "MainPanel", Box::fill());
  m.mainmenupanel = &panel;

  // The trip's promise on a card: a rider, a flag and the ten levels.
  cb::SceneObject& promo =
      menu::card(s, panel, "TripCard", Box::at(kMiddle, {-250, -40}, {440, 330}));
  auto& badge = hud::element(s, promo, "Badge", Box::at(kTop, {0, -28}, {120, 120}));
  hud::chip(badge, style::kAccent, 60, false);
  hud::iconImage(s, badge, "Rider", Icon::Person, Box::at(kMiddle, {0, 0}, {76, 76}),
                 style::kWhite);
  hud::label(s, promo, "Heading", "Ten rider trips", {34, style::kInk, true},
             Box::at(kTop, {0, -160}, {400, 44}));
  hud::label(s, promo, "Text",
             "Pick the rider up at the bay, follow the arrows and drop them at their stop.",
             {22, menu::kSubtleInk, false}, Box::at(kTop, {0, -212}, {380, 90}));

  // The buttons hang from the column's top edge and are stacked by hand: PLAY covers 0 to -100,
  // MODES -120 to -200 and FREE VIDEO -220 to -300, with gaps of 20. That leaves 30 of the
  // column's 330, too little for a fourth button of this size.
  auto& column = hud::element(s, panel, "Buttons", Box::at(kMiddle, {250, -40}, {400, 330}));
  const Icon play = Icon::Play, flag = Icon::Flag, video = Icon::Video;
  ui::Button& playBtn =
      hud::pillButton(s, column, "PlayBtn", "PLAY", Box::at(kTop, {0, 0}, {400, 100}, kTop),
                      PillKind::Primary, &play);
  wire(&playBtn, &m, "playbutton");
  menu::pulse(playBtn.object(), 1.05f, 1.0f);
  wire(&hud::pillButton(s, column, "ModesBtn", "MODES", Box::at(kTop, {0, -120}, {400, 80}, kTop),
                        PillKind::Secondary, &flag),
       &m, "modebuton");
  wire(&hud::pillButton(s, column, "VideoBtn", "FREE VIDEO",
                        Box::at(kTop, {0, -220}, {400, 80}, kTop), PillKind::Secondary, &video),
       &m, "RewardedVideo");
}

// The four buttons step by 84 from -312 to -60, measured from the right edge. On the 1280-wide
// reference canvas the heading, 500 wide, ends 640 - 250 = 390 from that edge, so a fifth button
// at -396 would run into it.
void buildTopRight(cb::Scene& s, cb::SceneObject& canvas, mainmenumanager& m) {
  const glm::vec2 round{style::kRoundButton, style::kRoundButton};
  const float y = -60;
  SoundButton sound = soundButton(s, canvas, Box::at(kTopRight, {-312, y}, round), style::kChip);
  wire(sound.button, &m, "gamesoudonoff");
  // The manager needs the "on" face as well as the press, because that image's fill is what shows
  // whether the sound is on.
  m.souns = sound.souns;
  wire(&hud::roundButton(s, canvas, "RateBtn", Icon::Star, Box::at(kTopRight, {-228, y}, round),
                         style::kChip, style::kGold),
       &m, "RateUs");
  wire(&menu::roundMenuButton(s, canvas, "SettingBtn", MenuIcon::Gear,
                              Box::at(kTopRight, {-144, y}, round), style::kChip),
       &m, "settingbtn");
  wire(&menu::roundMenuButton(s, canvas, "QuitBtn", MenuIcon::Power,
                              Box::at(kTopRight, {-60, y}, round), style::kChip),
       &m, "quitbtn");
}

// The manager gets the modal's root, while the contents go on its card, so switching the root
// takes the whole modal with it. There is no sound control in here; the note points to the speaker
// button of the top row instead.
void buildSettings(cb::Scene& s, cb::SceneObject& canvas, mainmenumanager& m) {
  hud::Panel p = hud::modalPanel(s, canvas, "SettingPanel", {560, 380});
  m.settingpanel = p.root;
  cb::SceneObject& card = *p.card;
  hud::label(s, card, "Title", "Settings", {40, style::kInk, true},
             Box::at(kTop, {0, -40}, {400, 56}));
  wire(&hud::roundButton(s, card, "CloseBtn", Icon::Close, Box::at(kTopRight, {-44, -44}, {56, 56}),
                         style::kSecondary, style::kInk),
       &m, "settingclose");
  ui::Button& privacy = hud::pillButton(s, card, "PrivacyBtn", "PRIVACY POLICY",
                                        Box::at(kMiddle, {0, 0}, {420, 80}), PillKind::Secondary);
  wire(&privacy, &m, "privacylink", std::string(kPrivacyPage));
  hud::label(s, card, "Note", "Sound on or off: the speaker at the top of the menu.",
             {22, menu::kSubtleInk, false}, Box::at(kBottom, {0, 40}, {460, 60}));
  p.root->setActive(false);
}

// Built like the settings panel, with the root kept by the manager and switched off at the end.
// The two answers are 220 wide at -120 and 120, which leaves 20 between them.
void buildQuit(cb::Scene& s, cb::SceneObject& canvas, mainmenumanager& m) {
  hud::Panel p = hud::modalPanel(s, canvas, "QuitPanel", {560, 320});
  m.quitpane = p.root;
  hud::label(s, *p.card, "Title", "Leave the game?", {40, style::kInk, true},
             Box::at(kTop, {0, -50}, {480, 56}));
  hud::label(s, *p.card, "Text", "Your trips and cash are kept.", {24, menu::kSubtleInk, false},
             Box::at(kTop, {0, -116}, {480, 40}));
  wire(&hud::pillButton(s, *p.card, "YesBtn", "LEAVE", Box::at(kBottom, {-120, 44}, {220, 72}),
                        PillKind::Primary),
       &m, "yesbtn");
  wire(&hud::pillButton(s, *p.card, "NoBtn", "STAY", Box::at(kBottom, {120, 44}, {220, 72}),
                        PillKind::Secondary),
       &m, "nobtn");
  p.root->setActive(false);
}

}  // namespace

void buildTripMainMenu(cb::Scene& s) {
  auto& root = s.create("Mainmenu");
  auto* m = root.add<mainmenumanager>();
  backdropCamera(s, root);
  cb::SceneObject& canvas = screenCanvas(s, &root);
  // The band is made before the main panel so that it lies behind it. Centred at the same height
  // of -40, it is 420 high against the panel parts' 330, which leaves a border of 45 above and
  // below.
  auto& band = hud::element(s, canvas, "Band", Box::at(kMiddle, {0, -40}, {1100, 420}));
  hud::chip(band, glm::vec4(1, 1, 1, 0.12f), 40, false);
  // Narrower here, clear of the round buttons at the top right.
  screenTitle(s, canvas, "RIDER TRIPS", "Your riders are waiting all over the city", 500);
  m->cashtext = &cashChip(s, canvas);
  buildMainPanel(s, canvas, *m);
  buildTopRight(s, canvas, *m);
  // The manager is given the notice's object, not its text, so the wording stays fixed here.
  m->linkNotice = &menu::noticeLabel(s, canvas, "LinkNotice", "The page could not be opened",
                                     Box::at(kBottom, {0, 60}, {560, 56}), style::kChipSoft)
                       .object();
  buildSettings(s, canvas, *m);
  buildQuit(s, canvas, *m);
}

}  // namespace game::trips
