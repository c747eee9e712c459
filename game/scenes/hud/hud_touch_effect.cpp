// The tap effect: a soft white disc that swells and fades where a finger comes off the screen.
// Its two UIAnimations run per displayed frame and touchAction removes each copy after 0.6 s of
// real time, so taps on the pause and fuel panels show it too.

#include "engine/core/scene_object.hpp"
#include "game/scenes/hud/hud_sections.hpp"
#include "game/scenes/hud/hud_style.hpp"
#include "game/scenes/hud/hud_widgets.hpp"
#include "game/ui/ui_animation.hpp"

namespace game::hud {

namespace {
constexpr float kRingSize = 64;
constexpr float kRingStartScale = 0.45f;
constexpr float kRingAlpha = 0.6f;
}  // namespace

void buildTouchEffect(cb::Scene& s, cb::SceneObject& canvas, HudObjects& h) {
  auto& ring =
      element(s, canvas, "TouchRing", Box::at({0.5f, 0.5f}, {0, 0}, {kRingSize, kRingSize}));
  // The accent colour shows over the white cards and the dark road alike.
  auto& disc = chip(ring, glm::vec4(glm::vec3(style::kAccent), kRingAlpha), kRingSize / 2, false);
  disc.raycastTarget = false;
  auto* rect = ring.get<ui::RectTransform>();
  rect->localScale = glm::vec3(kRingStartScale);

  auto* swell = ring.add<UIAnimation>();
  swell->rectTransform = rect;
  swell->animationType = UIAnimation::ANIM_STYLE::SCALE;
  swell->scale_finalScale = glm::vec3(1.5f);
  swell->scale_duration = 0.3f;
  auto* fade = ring.add<UIAnimation>();
  fade->rectTransform = rect;
  fade->selfImage = &disc;
  fade->animationType = UIAnimation::ANIM_STYLE::FADE;
  fade->fade_finalAlpha = 0;
  fade->fade_duration = 0.35f;
  // A template: only its copies are shown.
  ring.setActive(false);
  h.touchRing = &ring;

  auto* touch = canvas.add<touchAction>();
  touch->particleTemplate = &ring;
  h.touchEffect = touch;
}

}  // namespace game::hud
