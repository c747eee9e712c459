// The HUD over the road: what the player sees and presses while driving.

#include "engine/anim/clip_builder.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/canvas_group.hpp"
#include "game/scenes/hud/control_scheme_buttons.hpp"
#include "game/scenes/hud/hud_sections.hpp"
#include "game/scenes/hud/hud_style.hpp"
#include "game/scenes/hud/hud_widgets.hpp"

namespace game::hud {

namespace {
constexpr glm::vec2 kTopLeft{0, 1}, kTopRight{1, 1}, kTop{0.5f, 1}, kBottom{0.5f, 0};
constexpr glm::vec2 kLeft{0, 0.5f}, kRight{1, 0.5f}, kMiddle{0.5f, 0.5f};
}  // namespace

void buildPlayerControls(cb::Scene& s, cb::SceneObject& canvas, HudObjects& h) {
  auto& controls = element(s, canvas, "PlayerControls", Box::fill());
  h.playerControls = &controls;
  h.steeringArea = &element(s, controls, "SteeringArea", Box::at({0, 0}, {0, 0}, {420, 300}));
  h.pedalArea = &element(s, controls, "PedalArea", Box::at({1, 0}, {0, 0}, {420, 300}));
}

void buildButtons(cb::Scene& s, cb::SceneObject& canvas, HudObjects& h) {
  using namespace style;
  auto& buttons = element(s, canvas, "MainCanvasButtons", Box::fill());
  h.mainCanvasButtons = &buttons;

  // Coins, top left: the balance beside a coin.
  auto& coins = element(s, buttons, "Coins", Box::at(kTopLeft, {kMargin, -20}, {214, 64}));
  chip(coins, kChip, 32);
  auto& coin = iconImage(s, coins, "CoinIcon", Icon::Coin, Box::at(kLeft, {8, 0}, {52, 52}));
  h.coinIcon = &coin;
  auto* pop = coin.object().add<cb::Tween>();
  pop->kind = cb::TweenKind::Scale;
  pop->from = glm::vec3(1.35f);
  pop->to = glm::vec3(1);
  pop->duration = 0.35f;
  pop->easing = cb::Easing::OutBack;
  h.coinPop = pop;
  // Named as the menus name the same balance, the small name above its figure.
  label(s, coins, "Name", "COINS", {15, kFaint, true, ui::TextAlign::MiddleLeft},
        Box::at(kTopLeft, {72, -6}, {126, 18}));
  h.mainCoinTxt = &fitted(label(s, coins, "MainCoinTxt", "0",
                                {30, kWhite, true, ui::TextAlign::MiddleLeft},
                                Box::at({0, 0}, {72, 4}, {126, 38})),
                          16);

  // The three control schemes under the coins.
  auto& schemes =
      element(s, buttons, "ControlSchemes", Box::at(kTopLeft, {kMargin, -98}, {184, kSmallButton}));
  const glm::vec2 small{kSmallButton, kSmallButton};
  h.controlWheelBtn =
      &roundButton(s, schemes, "WheelBtn", Icon::Wheel, Box::at(kLeft, {0, 0}, small), kChipSoft);
  h.controlTiltBtn =
      &roundButton(s, schemes, "TiltBtn", Icon::Tilt, Box::at(kLeft, {64, 0}, small), kChipSoft);
  h.controlArrowsBtn = &roundButton(s, schemes, "ArrowsBtn", Icon::Arrows,
                                    Box::at(kLeft, {128, 0}, small), kChipSoft);
  auto* lit = schemes.add<ControlSchemeButtons>();
  lit->wheel = h.controlWheelBtn->object().get<ui::Image>();
  lit->tilt = h.controlTiltBtn->object().get<ui::Image>();
  lit->arrows = h.controlArrowsBtn->object().get<ui::Image>();

  // Along the top right: respawn, sound, pause.
  const glm::vec2 round{kRoundButton, kRoundButton};
  h.respawnBtn = &roundButton(s, buttons, "RespawnBtn", Icon::Respawn,
                              Box::at(kTopRight, {-192, -20}, round), kChip);

  auto& sound = element(s, buttons, "SoundBtn", Box::at(kTopRight, {-108, -20}, round));
  chip(sound, kChip, kRoundButton * 0.5f);
  auto& off = element(s, sound, "SoundOff", Box::fill());
  auto* offFace = off.add<ui::Image>();
  offFace->texture = soundFace(false, kChip);
  offFace->raycastTarget = false;
  // The "on" face covers the "off" face whole; its fill says which one shows.
  auto& on = element(s, sound, "Souns", Box::fill());
  auto* souns = on.add<ui::Image>();
  souns->texture = soundFace(true, kChip);
  souns->type = ui::ImageType::Filled;
  souns->fillMethod = ui::FillMethod::Vertical;
  souns->fillAmount = 1;
  souns->raycastTarget = false;
  h.souns = souns;
  auto* soundButton = sound.add<ui::Button>();
  soundButton->targetGraphic = souns;
  soundButton->pressedColor = {0.78f, 0.78f, 0.80f, 1};
  h.soundBtn = soundButton;

  h.pauseBtn = &roundButton(s, buttons, "PauseBtn", Icon::Pause,
                            Box::at(kTopRight, {-kMargin, -20}, round), kChip);

  // Clear of the minimap, beside its lower left (the minimap ends 232 from the right edge).
  h.bigMapBtn = &roundButton(s, buttons, "BigMapBtn", Icon::Map,
                             Box::at(kTopRight, {-246, -252}, {64, 64}), kAccent);

  // Speed and fuel, bottom centre between the two driving regions.
  auto& gauges = element(s, buttons, "Gauges", Box::at(kBottom, {0, 20}, {380, 96}));
  chip(gauges, kChipSoft, 28);
  h.speedTxt = &label(s, gauges, "SpeedTxt", "0", {54, kWhite, true, ui::TextAlign::MiddleRight},
                      Box::at(kLeft, {14, 4}, {104, 64}));
  label(s, gauges, "SpeedUnit", "km/h", {18, kFaint, true, ui::TextAlign::LowerLeft},
        Box::at(kLeft, {124, -12}, {64, 28}));
  auto& divider = element(s, gauges, "Divider", Box::at(kLeft, {192, 0}, {2, 56}));
  divider.add<ui::Image>()->color = kTrack;

  // Pivot in its middle, so that its pulse swells it about its centre.
  auto& fuelButton =
      roundButton(s, gauges, "FuelBtn", Icon::Fuel,
                  Box::at(kLeft, {206 + kSmallButton / 2, 0}, small, kMiddle), kTrack, kAccent);
  h.fuelBtn = &fuelButton;
  auto* pulse = fuelButton.object().add<cb::Tween>();
  pulse->kind = cb::TweenKind::Scale;
  pulse->from = glm::vec3(1);
  pulse->to = glm::vec3(1.18f);
  pulse->duration = 0.45f;
  pulse->loop = cb::TweenLoop::PingPong;
  pulse->easing = cb::Easing::InOutSine;
  h.animationOfFuelBtn = pulse;
  label(s, gauges, "FuelCaption", "FUEL", {16, kFaint, true, ui::TextAlign::LowerLeft},
        Box::at(kLeft, {274, 16}, {90, 22}));
  auto& track = element(s, gauges, "FuelTrack", Box::at(kLeft, {274, -10}, {90, 14}));
  chip(track, kTrack, 7, false);
  auto& fill = element(s, track, "FuelBar", Box::fill());
  auto& bar = chip(fill, kAccent, 7, false);
  bar.type = ui::ImageType::Filled;
  bar.fillMethod = ui::FillMethod::Horizontal;
  bar.fillAmount = 1;
  bar.raycastTarget = false;
  h.fuelBar = &bar;

  // The driving controls' engine button goes here, above the pedals.
  h.engineBtnSlot = &element(s, buttons, "EngineBtnSlot", Box::at({1, 0}, {-kMargin, 316}, round));

  // Shown while the bus stands in a filling station: a full tank, and what it costs.
  const Icon pump = Icon::Fuel;
  auto& refuel = pillButton(s, buttons, "FuelReFillStationBtn", "Fill up",
                            Box::at(kBottom, {0, 136}, {330, 72}), PillKind::Primary, &pump);
  refuel.object().find("Text")->get<ui::RectTransform>()->stretch({62, 0, 132, 0});
  auto& price = element(s, refuel.object(), "Price", Box::at(kRight, {-10, 0}, {124, 52}));
  chip(price, glm::vec4(1, 1, 1, 0.22f), 26, false).raycastTarget = false;
  iconImage(s, price, "Coin", Icon::Coin, Box::at(kLeft, {6, 0}, {40, 40}));
  label(s, price, "Text", "150", {28, kWhite, true}, Box::fill({48, 0, 6, 0})).wrap = false;
  refuel.object().setActive(false);
  h.fuelReFillStationBtn = &refuel.object();
  h.fuelReFillStationButton = &refuel;
}

void buildObjectiveLine(cb::Scene& s, cb::SceneObject& canvas, HudObjects& h) {
  using namespace style;
  // Below the top banner's 50 px, which would cover it.
  auto& strip = element(s, canvas, "ObjectiveFullPanel", Box::at(kTop, {0, -62}, {600, 60}));
  chip(strip, kChipSoft, 30).raycastTarget = false;
  h.objectiveFullPanel = &strip;
  h.objectiveLineIcon =
      &iconImage(s, strip, "Goal", Icon::Person, Box::at(kLeft, {20, 0}, {34, 34}), kRiderPickUp);
  // A long goal wraps to two lines and shrinks before it would leave the pill.
  auto& line = fitted(label(s, strip, "ObjectiveLine", "",
                            {24, kWhite, true, ui::TextAlign::MiddleLeft}, Box::fill({66, 4, 26, 4})),
                      12, true);
  h.objectiveLineTxt = &line;
  h.objectiveLineTyper = &typed(line);

  // The task's own pieces under one parent, which steps aside with the HUD during a flight.
  auto& task = element(s, canvas, "TaskHud", Box::fill());
  h.taskHud = &task;
  auto& timer = element(s, task, "TimerPanel", Box::at(kTop, {0, -132}, {176, 60}));
  chip(timer, kChip, 30).raycastTarget = false;
  iconImage(s, timer, "Clock", Icon::Clock, Box::at(kLeft, {16, 0}, {32, 32}), kAccent);
  h.timerText =
      &label(s, timer, "TimerText", "00:00", {34, kWhite, true}, Box::fill({44, 0, 8, 0}));
  timer.setActive(false);
  h.timerPnl = &timer;

  // Left of the timer: the bus stop the task goes to next, in the task's colour.
  auto& next = element(s, task, "TaskStopChip", Box::at(kTop, {-236, -132}, {264, 60}));
  chip(next, kChip, 30).raycastTarget = false;
  iconImage(s, next, "Stop", Icon::Stop, Box::at(kLeft, {14, 0}, {34, 34}), kTaskStop);
  label(s, next, "Caption", "NEXT STOP", {13, kFaint, true, ui::TextAlign::UpperLeft},
        Box{{0, 1}, {1, 1}, {0.5f, 1}, {18, -7}, {-76, 18}});
  auto& stop = fitted(label(s, next, "StopName", "", {22, kWhite, true, ui::TextAlign::LowerLeft},
                            Box{{0, 0}, {1, 0}, {0.5f, 0}, {18, 7}, {-76, 28}}),
                      12);
  next.setActive(false);
  h.taskStopChip = &next;
  h.taskStopTxt = &stop;

  // Beside the timer: the task's details again, and the bus straight into the next bay.
  auto& tasks = element(s, task, "TaskButtonPanel", Box::at(kTop, {0, -132}, {420, 60}));
  const glm::vec2 small{kSmallButton, kSmallButton};
  h.taskShowBtn =
      &roundButton(s, tasks, "TaskShowBtn", Icon::Flag, Box::at(kLeft, {0, 0}, small), kChipSoft);
  h.moveToLocationBtn = &roundButton(s, tasks, "MoveToLocationBtn", Icon::Stop,
                                     Box::at(kRight, {0, 0}, small), kChipSoft);
  tasks.setActive(false);
  h.taskBtnPnl = &tasks;
}

void buildFlightCaption(cb::Scene& s, cb::SceneObject& canvas, HudObjects& h) {
  using namespace style;
  // Low on the screen, where the flight's road and sky leave it room; the camera looks down on
  // the way, so the caption hides no target.
  auto& caption = element(s, canvas, "FlightCaption", Box::at(kBottom, {0, 36}, {880, 92}));
  chip(caption, kChipSoft, 32).raycastTarget = false;
  h.flightCaptionIcon = &iconImage(s, caption, "Goal", Icon::Person,
                                   Box::at(kLeft, {24, 0}, {44, 44}), kRiderPickUp);
  auto& text = fitted(label(s, caption, "Caption", "", {28, kWhite, true, ui::TextAlign::MiddleLeft},
                            Box::fill({84, 8, 28, 8})),
                      14, true);
  caption.setActive(false);
  h.flightCaption = &caption;
  h.flightCaptionTxt = &text;
  h.flightCaptionTyper = &typed(text);
}

void buildMessagePopup(cb::Scene& s, cb::SceneObject& canvas, HudObjects& h) {
  using namespace style;
  auto& popup = element(s, canvas, "MessagePopup", Box::fill());
  auto& box = element(s, popup, "MessageContainer", Box::at(kTop, {0, -204}, {560, 64}));
  auto& bg = chip(box, kChip, 32);
  bg.raycastTarget = false;
  box.add<ui::CanvasGroup>()->blocksRaycasts = false;
  iconImage(s, box, "Icon", Icon::Warning, Box::at(kLeft, {18, 1}, {36, 36}), kAccent);
  auto& text = label(s, box, "MessageText", "", {24, kWhite, true}, Box::fill({64, 0, 64, 0}));
  text.wrap = false;
  text.bestFit = true;
  text.minSize = 14;
  text.maxSize = 24;

  // Slides down from under the timer and fades in, to rest clear of it; back up and out.
  const float rest = -204, away = -154, in = 0.3f, out = 0.3f;
  cb::ClipPtr enter =
      cb::ClipBuilder("in", in)
          .smooth("", "RectTransform", "anchoredPosition.y", {{0, away}, {in, rest}})
          .curve("", "CanvasGroup", "alpha", {{0, 0}, {in * 0.7f, 1}});
  cb::ClipPtr leave =
      cb::ClipBuilder("out", out)
          .smooth("", "RectTransform", "anchoredPosition.y", {{0, rest}, {out, away}})
          .curve("", "CanvasGroup", "alpha", {{0, 1}, {out, 0}});
  auto* anim = box.add<cb::Animator>(enteringController(enter, leave, "MessagePopup"),
                                     cb::AnimatorUpdateMode::RealTime);

  auto* messages = popup.add<MessageSystem>();
  messages->messageContainer = &box;
  messages->messageText = &text;
  messages->anim = anim;
  box.setActive(false);
  h.messageSystem = messages;
  h.messageContainer = &box;
  h.messageText = &text;
  h.messageAnim = anim;
}

}  // namespace game::hud
