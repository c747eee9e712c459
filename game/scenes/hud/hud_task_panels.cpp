// The task's panels: the objective to accept or decline, the result of a completed or failed
// task, and the lost level.

#include "engine/core/scene_object.hpp"
#include "game/scenes/hud/hud_sections.hpp"
#include "game/scenes/hud/hud_style.hpp"
#include "game/scenes/hud/shown_in_line.hpp"
#include "game/scenes/hud/hud_widgets.hpp"

namespace game::hud {

namespace {
using namespace style;
// Anchor points as fractions of the parent, with y upwards: offsets from kTop are negative to go
// down, and those from kBottom positive to go up.
constexpr glm::vec2 kTop{0.5f, 1}, kBottom{0.5f, 0}, kLeft{0, 0.5f}, kRight{1, 0.5f};

// A card's coloured header: rounded at the top to follow the card, square where it meets it.
cb::SceneObject& band(cb::Scene& s, cb::SceneObject& card, float height, glm::vec4 colour) {
  // The square part first, so the rounded band and what it holds draw over it.
  auto& edge =
      element(s, card, "BandEdge",
              Box{{0, 1}, {1, 1}, {0.5f, 1}, {0, -(height - kCardRadius)}, {0, kCardRadius}});
  // For a header 104 high and a radius of 28, this strip covers 76 to 104 below the card's top,
  // just where the band's lower corners curve away. Both need the same colour, or the join would
  // show.
  auto* c = edge.add<ui::Image>();
  c->color = colour;
  c->raycastTarget = false;
  auto& b = element(s, card, "Band", Box{{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, height}});
  chip(b, colour, kCardRadius, false).raycastTarget = false;
  return b;
}

// A small rounded tile with an icon, a large figure and a caption under it.
ui::Text& infoTile(cb::Scene& s, cb::SceneObject& card, std::string name, Icon which,
                   std::string caption, glm::vec2 position) {
  auto& tile = element(s, card, std::move(name), Box::at(kTop, position, {290, 84}));
  chip(tile, kCardBand, 20, false).raycastTarget = false;
  // The icon ends at 18 + 44 = 62, and both texts start at 76, which leaves a gap of 14. Move them
  // together if the icon's size changes.
  iconImage(s, tile, "Icon", which, Box::at(kLeft, {18, 0}, {44, 44}), kAccent);
  label(s, tile, "Caption", std::move(caption), {18, kMuted, true, ui::TextAlign::LowerLeft},
        Box::at({0, 0}, {76, 12}, {200, 24}));
  return label(s, tile, "Value", "0", {36, kInk, true, ui::TextAlign::UpperLeft},
               Box::at({0, 1}, {76, -8}, {200, 46}));
}

// A label on the left and its value on the right, on one line of a summary.
ui::Text& summaryRow(cb::Scene& s, cb::SceneObject& parent, std::string name, std::string caption,
                     float y, glm::vec4 valueColour, const Icon* valueIcon = nullptr) {
  // Stretched between the parent's sides, so the -40 is taken off the parent's width: 20 free at
  // each end. The y is the row's top, measured down from the parent's top.
  auto& row =
      element(s, parent, std::move(name), Box{{0, 1}, {1, 1}, {0.5f, 1}, {0, y}, {-40, 44}});
  label(s, row, "Caption", std::move(caption), {24, kMuted, true, ui::TextAlign::MiddleLeft},
        Box::fill());
  float right = 0;
  if (valueIcon) {
    iconImage(s, row, "Icon", *valueIcon, Box::at(kRight, {0, 0}, {34, 34}));
    // The icon's 34 and a gap of 8. Without an icon the inset stays 0 and the value ends flush
    // with the row's right edge.
    right = 42;
  }
  return label(s, row, "Value", "0", {28, valueColour, true, ui::TextAlign::MiddleRight},
               Box::fill({0, 0, right, 0}));
}

// Grey stars with gold ones over them, filled from the left.
ui::Image& stars(cb::Scene& s, cb::SceneObject& card, float y, float fill) {
  const glm::vec2 size{246, 82};
  auto& back = element(s, card, "Stars", Box::at(kTop, {0, y}, size));
  auto* grey = back.add<ui::Image>();
  grey->texture = starStrip(128);
  grey->color = kStarOff;
  grey->raycastTarget = false;
  // The gold strip is a child of the grey one and fills it, so the two sets of stars line up
  // exactly and the gold draws in front.
  auto& front = element(s, back, "Gold", Box::fill());
  auto* gold = front.add<ui::Image>();
  gold->texture = starStrip(128);
  gold->color = kGold;
  gold->type = ui::ImageType::Filled;
  gold->fillMethod = ui::FillMethod::Horizontal;
  gold->fillAmount = fill;
  gold->raycastTarget = false;
  // Callers keep the gold image, as its fillAmount is the part that shows the result: 0 leaves all
  // the stars grey, 1 turns all of them gold.
  return *gold;
}

ui::Text& title(cb::Scene& s, cb::SceneObject& card, std::string text, float y,
                glm::vec4 colour = kInk) {
  // The box is 520 wide, the full width of the narrowest card that uses it, the lost level's. A
  // wider box would hang over that card's sides.
  return label(s, card, "Title", std::move(text), {42, colour, true},
               Box::at(kTop, {0, y}, {520, 54}));
}
}  // namespace

// Lays the card out by fixed distances from its top: header to 104, rider 120 to 196, tiles 212 to
// 296, stops 310 to 382. The buttons hang from the bottom and begin at 520 - 30 - 72 = 418. A
// taller part therefore means moving everything under it, or making the card higher.
void buildObjectivePanel(cb::Scene& s, cb::SceneObject& canvas, HudObjects& h) {
  Panel p = modalPanel(s, canvas, "ObjectivePanel", {680, 520});
  cb::SceneObject& card = *p.card;
  auto& head = band(s, card, 104, kAccent);
  label(s, head, "Caption", "LEVEL", {20, glm::vec4(1, 1, 1, 0.8f), true, ui::TextAlign::UpperLeft},
        Box::at({0, 1}, {32, -18}, {200, 26}));
  h.objectivetext =
      &label(s, head, "LevelNumber", "1", {52, kWhite, true, ui::TextAlign::UpperLeft},
             Box::at({0, 1}, {32, -36}, {200, 64}));
  label(s, head, "Heading", "Bus route", {34, kWhite, true, ui::TextAlign::MiddleRight},
        Box::at({1, 1}, {-96, -24}, {360, 56}));
  iconImage(s, head, "Icon", Icon::Bus, Box::at({1, 1}, {-28, -24}, {56, 56}));

  // The rider's trip first, in the rider's colours: the same stops the objective line and the
  // beacons name.
  auto& rider = element(s, card, "Rider", Box{{0, 1}, {1, 1}, {0.5f, 1}, {0, -120}, {-60, 76}});
  chip(rider, kCardBand, 20, false).raycastTarget = false;
  iconImage(s, rider, "Icon", Icon::Person, Box::at(kLeft, {18, 0}, {44, 44}), kRiderPickUp);
  // The row is 680 - 60 = 620 wide, so the caption is 620 - 96 = 524 wide. Shifted 38 right of the
  // centre, it runs from 86 to 610, clear of the icon, which ends at 62. The route below uses the
  // same numbers to start in line with it.
  label(s, rider, "Caption", "YOUR RIDER", {16, kMuted, true, ui::TextAlign::UpperLeft},
        Box{{0, 1}, {1, 1}, {0.5f, 1}, {38, -8}, {-96, 22}});
  auto& route = fitted(label(s, rider, "Route", "", {24, kInk, true, ui::TextAlign::MiddleLeft},
                             Box{{0, 0}, {1, 0}, {0.5f, 0}, {38, 6}, {-96, 40}}),
                       12);
  h.objectiveDescriptionTxt = &route;
  // The typer works on the very label that objectiveDescriptionTxt points to, so the two handles
  // share one text.
  h.objectiveTyper = &typed(route);

  // Then the bus-stop task, whose stops carry the bus-stop sign in the task's blue.
  h.noOFPassenger = &infoTile(s, card, "Passengers", Icon::Person, "PASSENGERS", {-155, -212});
  h.totalTimeTxt = &infoTile(s, card, "Time", Icon::Clock, "TIME", {155, -212});

  auto place = [&](std::string name, std::string caption, float y) -> ui::Text& {
    auto& row =
        element(s, card, std::move(name), Box{{0, 1}, {1, 1}, {0.5f, 1}, {0, y}, {-60, 34}});
    iconImage(s, row, "Icon", Icon::Stop, Box::at(kLeft, {0, 0}, {26, 26}), kTaskStop);
    label(s, row, "Caption", std::move(caption), {18, kMuted, true, ui::TextAlign::MiddleLeft},
          Box::at(kLeft, {34, 0}, {116, 34}));
    // The caption ends at 34 + 116 = 150, so the value's inset of 154 keeps the names clear of it,
    // and both rows' values start at the same place.
    return fitted(label(s, row, "Value", "", {22, kInk, false, ui::TextAlign::MiddleLeft},
                        Box::fill({154, 0, 0, 0})),
                  12);
  };
  h.pickUpPlaces = &place("PickUp", "PICK UP", -310);
  h.dropPlaces = &place("DropOff", "DROP OFF", -348);
  // Where the task names no stops, how it leads from one to the next.
  auto& hint = element(s, card, "RouteHint", Box{{0, 1}, {1, 1}, {0.5f, 1}, {0, -312}, {-60, 70}});
  iconImage(s, hint, "Icon", Icon::Stop, Box::at(kLeft, {0, 0}, {26, 26}), kTaskStop);
  fitted(label(s, hint, "Text", "The blue route line leads you to the nearest stops in turn.",
               {20, kMuted, false, ui::TextAlign::MiddleLeft}, Box::fill({34, 0, 0, 0})),
         12, true);
  hint.setActive(false);
  h.routeHint = &hint;

  const Icon no = Icon::Close, yes = Icon::Check;
  h.objectiveDeclineBtn =
      &pillButton(s, card, "DeclineBtn", "Not now", Box::at(kBottom, {-140, 30}, {250, 72}),
                  PillKind::Secondary, &no);
  h.objectiveAcceptBtn =
      &pillButton(s, card, "AcceptBtn", "Let's go", Box::at(kBottom, {140, 30}, {250, 72}),
                  PillKind::Primary, &yes);
  // The root is what gets hidden and handed out, not the card, so whatever modalPanel puts around
  // the card comes and goes with it.
  p.root->setActive(false);
  h.objectivePnl = p.root;
}

// Builds three separate panels, all hidden at first. Each has its own block, so that p, card and
// summary can't be mixed up between them; only the icons are shared.
void buildResultPanels(cb::Scene& s, cb::SceneObject& canvas, HudObjects& h) {
  const Icon coin = Icon::Coin, video = Icon::Video, play = Icon::Play;
  {
    // 640 wide, so the result's rectangle banner finds room beside the card.
    Panel p = modalPanel(s, canvas, "TaskCompletePanel", {640, 500});
    cb::SceneObject& card = *p.card;
    h.taskCompleteStarImg = &stars(s, card, -26, 1);
    title(s, card, "Task complete!", -116);
    auto& summary =
        element(s, card, "Summary", Box{{0, 1}, {1, 1}, {0.5f, 1}, {0, -186}, {-64, 160}});
    chip(summary, kCardBand, 20, false).raycastTarget = false;
    // The starting positions match the spacing and padding given to ShownInLine below: 10, then
    // steps of 44 + 4 = 48, to 58 and 106. Three rows come to 10 + 3 * 44 + 2 * 4 + 10 = 160, the
    // summary's height.
    ui::Text& result = summaryRow(s, summary, "Result", "Passengers", -10, kInk);
    ui::Text& reward = summaryRow(s, summary, "Reward", "Reward", -58, kInk, &coin);
    ui::Text& fines = summaryRow(s, summary, "Fines", "Fines", -106, kDanger);
    h.taskCompleteResultTxt = &result;
    h.taskCompleteRewardTxt = &reward;
    h.taskCompleteFinesTxt = &fines;
    // The reward row shows only for a task served to its end.
    auto* rows = summary.add<ShownInLine>();
    // summaryRow returns the value's text, and its parent is the whole row. The rows are the items
    // here, so hide a row itself to drop it, not just its value, or the caption would stay.
    rows->items = {result.object().parent(), reward.object().parent(), fines.object().parent()};
    rows->spacing = 4;
    rows->padding = 10;
    // Doubling, playing the level again, and the way on: the way on is the main action, and the
    // widest. Doubling shows only beside a reward; all three share the card's width.
    const Icon next = Icon::Next;
    // All three buttons are made at the same spot and would cover one another if ShownInLine
    // didn't spread them out.
    auto& doubling =
        pillButton(s, card, "DoubleCoinsBtn", "2x coins", Box::at(kBottom, {0, 30}, {220, 72}),
                   PillKind::Secondary, &video);
    auto& close = pillButton(s, card, "CloseBtn", "Continue", Box::at(kBottom, {0, 30}, {220, 72}),
                             PillKind::Secondary, &play);
    auto& onward = pillButton(s, card, "NextLevelBtn", "Next level",
                              Box::at(kBottom, {0, 30}, {260, 72}), PillKind::Primary, &next);
    h.watchVideo2xBtn = &doubling;
    h.taskCompletePnlCloseBtn = &close;
    h.taskCompleteNextLevelBtn = &onward;
    auto* buttons = card.add<ShownInLine>();
    // The order here is the order along the line. At their own widths the three would need 220 +
    // 220 + 260 + 2 * 10 = 720, more than the 600 allowed; without doubling, 490 is enough.
    buttons->items = {&doubling.object(), &close.object(), &onward.object()};
    buttons->across = true;
    buttons->spacing = 10;
    buttons->width = 600;
    p.root->setActive(false);
    h.taskCompletePnl = p.root;
  }
  {
    Panel p = modalPanel(s, canvas, "TaskFailedPanel", {620, 560});
    cb::SceneObject& card = *p.card;
    h.taskStarImg = &stars(s, card, -26, 0);
    title(s, card, "Time's up!", -116, kDanger);
    auto& summary =
        element(s, card, "Summary", Box{{0, 1}, {1, 1}, {0.5f, 1}, {0, -178}, {-64, 178}});
    chip(summary, kCardBand, 20, false).raycastTarget = false;
    // Captions and values are two texts of five lines each, paired only by line number. They need
    // the same font size, line spacing and box, and a new caption needs a new value at the same
    // place in the string.
    auto& captions =
        label(s, summary, "Captions", "Time allowed\nPassengers\nFines\nReward missed\nAfter fines",
              {22, kMuted, true, ui::TextAlign::MiddleLeft}, Box::fill({22, 0, 22, 0}));
    captions.lineSpacing = 1.28f;
    auto& values = label(s, summary, "Values", "00:00\n0\n0\n0\n0",
                         {22, kInk, true, ui::TextAlign::MiddleRight}, Box::fill({22, 0, 22, 0}));
    values.lineSpacing = 1.28f;
    // Despite its name, this belongs to the failed panel. One setText replaces the whole column,
    // so the string must carry all five lines each time.
    h.taskCompleteValuesTxt = &values;
    label(s, card, "Offer", "Need more time? Get 60 seconds", {22, kMuted, true},
          Box::at(kTop, {0, -364}, {540, 30}));
    h.addTimeCoinsBtn =
        &pillButton(s, card, "AddTimeCoinsBtn", "150 coins", Box::at(kTop, {-142, -402}, {264, 72}),
                    PillKind::Primary, &coin);
    h.addTimeVideoBtn =
        &pillButton(s, card, "AddTimeVideoBtn", "Watch video",
                    Box::at(kTop, {142, -402}, {264, 72}), PillKind::Secondary, &video);
    // The only button here without an icon, and the quietest choice. It hangs from the bottom and
    // starts 560 - 18 - 56 = 486 down, 12 below the two offers, which end at 474.
    h.skipbutton = &pillButton(s, card, "SkipBtn", "No thanks",
                               Box::at(kBottom, {0, 18}, {220, 56}), PillKind::Secondary);
    p.root->setActive(false);
    h.taskfailPnl = p.root;
  }
  {
    Panel p = modalPanel(s, canvas, "LosePanel", {520, 360});
    cb::SceneObject& card = *p.card;
    iconImage(s, card, "Icon", Icon::Warning, Box::at(kTop, {0, -30}, {76, 76}), kDanger);
    title(s, card, "Level failed", -112);
    label(s, card, "Subtitle", "The riders are still waiting. One more go?", {22, kMuted, false},
          Box::at(kTop, {0, -170}, {460, 60}));
    const Icon home = Icon::Home, again = Icon::Restart;
    // Centres 120 either side and widths of 210 leave 30 between the buttons, the same gap as on
    // the objective panel.
    h.loseHomeBtn = &pillButton(s, card, "HomeBtn", "Home", Box::at(kBottom, {-120, 30}, {210, 72}),
                                PillKind::Secondary, &home);
    h.loseRestartBtn =
        &pillButton(s, card, "RestartBtn", "Retry", Box::at(kBottom, {120, 30}, {210, 72}),
                    PillKind::Primary, &again);
    p.root->setActive(false);
    h.losePnl = p.root;
  }
}

}  // namespace game::hud
