#pragma once
// The main menu's promotion pieces, built on its canvas: the cross-promotion icon panel (hidden
// until an image arrives; a tap opens the game shown), the share button, and the full-screen
// promotion panel on a canvas of its own in front (shown once an image and a link are there).

namespace cb {
class Scene;
class SceneObject;
}  // namespace cb

namespace game {

class jsonParsing;

// Everything below on `canvas`; the main menu calls this once while building.
void buildPromotionPanel(cb::Scene& scene, cb::SceneObject& canvas);

// The pieces one by one, for scenes that want only some of them.
jsonParsing* buildCrossPromotionIcons(cb::Scene& scene, cb::SceneObject& canvas);
void buildShareButton(cb::Scene& scene, cb::SceneObject& canvas);
void buildFullScreenPromotion(cb::Scene& scene, cb::SceneObject& parent, jsonParsing* feed);

}  // namespace game
