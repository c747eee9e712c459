#include "engine/anim/animator.hpp"
#include "engine/anim/animator_controller.hpp"
#include "engine/anim/clip_builder.hpp"
#include "game/scenes/menu/menu_parts.hpp"
#include "game/scenes/menu/menu_widgets.hpp"
#include "game/ui/touch_action.hpp"

namespace game::menu {

void buildTouchEffects(cb::Scene& s, cb::SceneObject& canvas) {
  auto& layer = hud::element(s, canvas, "TouchEffects", Box::fill());
  auto* touch = layer.add<touchAction>();
  // The ripple's template waits under a switched-off holder; its copies grow and fade once. The
  // accent shows over the white cards and the dark showroom alike.
  auto& holder = hud::element(s, layer, "Templates", Box::fill());
  auto& ripple = hud::element(s, holder, "Ripple", Box::at({0, 0}, {0, 0}, {90, 90}));
  ui::Image& ring = menuIconImage(s, ripple, "Ring", MenuIcon::Ripple, Box::fill(), style::kAccent);
  (void)ring;
  static const cb::ControllerPtr controller = [] {
    auto c = std::make_shared<cb::AnimatorController>("Ripple");
    c->addState("grow", cb::ClipBuilder("grow", 0.5f)
                            .curve3("", "Transform", "localScale",
                                    {{0, glm::vec3(0.3f)}, {0.5f, glm::vec3(1.5f)}})
                            .curve("Ring", "Image", "color.a", {{0, 0.8f}, {0.5f, 0}}));
    c->setDefaultState("grow");
    return c;
  }();
  ripple.add<cb::Animator>(controller, cb::AnimatorUpdateMode::RealTime);
  holder.setActive(false);
  touch->particleTemplate = &ripple;
}

}  // namespace game::menu
