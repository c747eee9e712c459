#pragma once
// The menu's building blocks over the HUD's (placed elements, chips, labels, pill and round
// buttons): animated panels with their AnimationEventHandler, cards, captions and a fill bar.

#include <string>

#include "engine/core/scene.hpp"
#include "game/menu/main_menu_controller.hpp"
#include "game/scenes/hud/hud_style.hpp"
#include "game/scenes/hud/hud_widgets.hpp"
#include "game/scenes/menu/menu_icons.hpp"
#include "game/scenes/wire_button.hpp"

namespace game::menu {

using hud::Box;
using hud::Icon;
using hud::PillKind;
using hud::TextStyle;
namespace style = hud::style;
namespace ui = cb::ui;

// A menu panel over the whole canvas. Its "Body" child carries the content and moves; the panel
// fades through its CanvasGroup. Animated panels have an Animator with "in" and "out" (entered on
// every switch-on) and an AnimationEventHandler: the entry raises the slide whoosh at its start,
// the exit the whoosh at its start and OnEndEventOutAnimHandlerFunction at its end, where the menu
// hangs the next steps of a transition.
struct MenuPanel {
  cb::SceneObject* root = nullptr;
  cb::SceneObject* body = nullptr;
};
MenuPanel menuPanel(cb::Scene& s, cb::SceneObject& parent, std::string name, glm::vec2 slideFrom,
                    bool animated = true, bool dim = false);
// A white card with the panel's rounded corners and shadow, in `parent`.
cb::SceneObject& card(cb::Scene& s, cb::SceneObject& parent, std::string name, const Box& box,
                      glm::vec4 colour = style::kCard);
ui::Image& menuIconImage(cb::Scene& s, cb::SceneObject& parent, std::string name, MenuIcon which,
                         const Box& box, glm::vec4 colour = glm::vec4(1));
// A round chip with a menu icon.
ui::Button& roundMenuButton(cb::Scene& s, cb::SceneObject& parent, std::string name, MenuIcon which,
                            const Box& box, glm::vec4 chipColour,
                            glm::vec4 iconColour = glm::vec4(1));
// A fill bar: a rounded track and, over it, the Filled image whose fill amount shows the value.
ui::Image& fillBar(cb::Scene& s, cb::SceneObject& parent, std::string name, const Box& box,
                   glm::vec4 colour);
// A notice: a text whose backing chip comes and goes with it (an OnShowOnHide on the text shows and
// hides the chip's FunObjectSetActive), so the menu only switches the text. Starts hidden.
ui::Text& noticeLabel(cb::Scene& s, cb::SceneObject& parent, std::string name, std::string text,
                      const Box& box, glm::vec4 chipColour);
// Muted text that still reads at 4.5:1 or better on the white cards and their bands.
inline constexpr glm::vec4 kSubtleInk{0.34f, 0.38f, 0.45f, 1};
// The won mark's green: a white tick on it stands out, and it stands out on a white tile.
inline constexpr glm::vec4 kWonGreen{0.10f, 0.52f, 0.28f, 1};
// A round badge of `colour` with a white icon, named `name`, in `parent` (a padlock on a locked
// level, a tick on a won one).
cb::SceneObject& badge(cb::Scene& s, cb::SceneObject& parent, std::string name, Icon which,
                       const Box& box, glm::vec4 colour);
// The two balances: the bus game's "Coins" (a gold coin) and the rider trips' "cash" (a green
// banknote). Each is shown with its own icon and name, so two figures never sit behind one icon.
enum class Balance { Coins, Cash };
inline constexpr glm::vec4 kCashGreen{0.30f, 0.82f, 0.46f, 1};
// A balance chip in `parent`: the icon, the balance's name over its figure. On a dark chip
// (`onCard` false) the figure is light, on a white card dark. Returns the figure's label, named
// `figureName`.
ui::Text& balanceChip(cb::Scene& s, cb::SceneObject& parent, std::string name,
                      std::string figureName, Balance which, const Box& box, bool onCard = false);
// A scale pulse that runs for ever (the tween component), to draw the thumb to a button.
void pulse(cb::SceneObject& o, float scale = 1.06f, float duration = 0.9f);

}  // namespace game::menu
