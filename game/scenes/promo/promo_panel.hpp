#pragma once
// The main menu's promotion pieces, built on its canvas: the cross-promotion icon panel (hidden
// until an image arrives; a tap opens the game shown), the share button, and the full-screen
// promotion panel in front of them (shown once an image and a link are there and the menu is
// free).

namespace cb {
class Scene;
class SceneObject;
namespace ui {
class Button;
}
}  // namespace cb

namespace game {

class jsonParsing;

// Everything below on `canvas`; the main menu calls this once while building.
void buildPromotionPanel(cb::Scene& scene, cb::SceneObject& canvas);

// The pieces one by one, for scenes that want only some of them.
jsonParsing* buildCrossPromotionIcons(cb::Scene& scene, cb::SceneObject& canvas);
cb::ui::Button* buildShareButton(cb::Scene& scene, cb::SceneObject& canvas);
// `probe`: a menu element the panel waits to see free (on screen, not covered) before it comes up.
void buildFullScreenPromotion(cb::Scene& scene, cb::SceneObject& parent, jsonParsing* feed,
                              cb::SceneObject* probe);

}  // namespace game
