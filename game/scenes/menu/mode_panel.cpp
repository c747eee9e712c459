/*
 * Lays out the mode selection as one card per bus, each a single large button that passes its mode
 * number to the controller. The same number picks the title, the line of text, the livery and the
 * portrait, so those tables must keep the same order. Each portrait has its own camera, and the
 * panel's show and hide hooks switch all of them together.
 */
#include "engine/ui/raw_image.hpp"
#include "game/scenes/buses/bus_builder.hpp"
#include "game/scenes/menu/menu_parts.hpp"
#include "game/scenes/menu/menu_widgets.hpp"
#include "game/ui/fun_object_set_active.hpp"
#include "game/ui/on_show_on_hide.hpp"

namespace game::menu {

namespace {

// Indexed by mode, like `kBusTitles`; a new mode needs an entry in both, or the loop reads past
// their end.
const char* const kModeLines[] = {"City routes, two doors, standing room",
                                  "The morning run, yellow and proud",
                                  "Long trips across the city in comfort"};

}  // namespace

void buildModePanel(cb::Scene& s, cb::SceneObject& canvas, MainMenuController& c) {
  MenuPanel p = menuPanel(s, canvas, "ModeSelection", {0, -90}, true, true);
  c.modeSelection = p.root;
  auto* hooks = p.root->add<OnShowOnHide>();
  const glm::vec2 size{340, 420};
  for (int mode = 0; mode < kBusModeCount; ++mode) {
    // The cards step by 340 + 36 = 376, giving x of -376, 0 and 376. Subtracting 1 centres the row
    // for three modes only.
    const float x = (mode - 1) * (size.x + 36);
    auto& tile =
        card(s, *p.body, "Mode" + std::to_string(mode), Box::at({0.5f, 0.5f}, {x, -30}, size));
    auto* button = tile.add<ui::Button>();
    button->targetGraphic = tile.get<ui::Image>();
    button->pressedColor = {0.86f, 0.87f, 0.90f, 1};
    wire(button, &c, "modesButtonAction", mode);

    // The bus photographed in its current paint, framed by a band of its classic livery.
    const glm::vec4 livery = busLivery(mode, 0);
    auto& band = hud::element(s, tile, "Picture",
                              Box::at({0.5f, 1}, {0, -16}, {size.x - 32, 186}, {0.5f, 1}));
    // Mixing 72% of the way to white leaves a pale tint of the livery, so the bus stands out from
    // its band.
    hud::chip(band, glm::mix(livery, glm::vec4(1), 0.72f), style::kCardRadius - 8, false);
    BusPortrait portrait = buildBusPortrait(s, mode);
    auto& photo = hud::element(s, band, "Bus", Box::fill(glm::vec4(8)));
    auto* raw = photo.add<ui::RawImage>();
    raw->texture = portrait.picture;
    raw->raycastTarget = false;
    // The booth's camera works only while the cards show.
    auto* toggle = portrait.camera->add<FunObjectSetActive>();
    hooks->onShow.addPersistent(toggle, "SetActiveTrue");
    hooks->onHide.addPersistent(toggle, "SetActiveFalse");
    // Off from the start, because the first show hook is what should switch the camera on.
    portrait.camera->setActive(false);
    auto& badge = hud::element(s, band, "Number", Box::at({0, 1}, {14, -14}, {52, 52}, {0, 1}));
    hud::chip(badge, style::kChip, 26, false);
    hud::label(s, badge, "Text", std::to_string(mode + 1), {28, style::kWhite, true}, Box::fill());

    hud::label(s, tile, "Name", kBusTitles[mode], {40, style::kInk, true},
               Box::at({0.5f, 1}, {0, -212}, {size.x, 54}, {0.5f, 1}));
    auto& line = hud::label(s, tile, "Line", kModeLines[mode], {22, style::kInk, false},
                            Box::at({0.5f, 1}, {0, -266}, {size.x - 48, 64}, {0.5f, 1}));
    line.wrap = true;
    auto& go =
        hud::element(s, tile, "Go", Box::at({0.5f, 0}, {0, 22}, {size.x - 64, 56}, {0.5f, 0}));
    // This only looks like a button. It lets touches through to the tile, which holds the real
    // one.
    hud::chip(go, style::kAccent, 28, false).raycastTarget = false;
    hud::label(s, go, "Text", "CHOOSE", {26, style::kWhite, true}, Box::fill());
  }
}

}  // namespace game::menu
