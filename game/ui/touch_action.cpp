#include "game/ui/touch_action.hpp"

#include <cmath>
#include <cstdio>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/device/device.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/rect_transform.hpp"

namespace game {

namespace {

std::string describePoint(const glm::vec3& p) {
  char text[96];
  std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
  return text;
}

// Puts a UI copy's pivot on a screen point of its parent element.
void placeOnScreen(cb::ui::RectTransform& rt, const cb::ui::RectTransform& parent,
                   glm::vec2 screen) {
  glm::vec2 local = parent.screenToLocal(screen);
  if (std::isnan(local.x)) return;
  const cb::ui::Rect r = parent.rect();
  rt.anchorMax = rt.anchorMin;
  rt.anchoredPosition = local - (r.min + rt.anchorMin * r.size);
}

}  // namespace

void touchAction::awake() {
  const glm::ivec2 screen = cb::Device::get().screenSize();
  width = static_cast<float>(screen.x) / 2;
  height = static_cast<float>(screen.y) / 2;
  position = glm::vec3(0);
  cam = cb::Camera::main();
}

void touchAction::update() {
  removeSpentEffects();
  const cb::Touch* touch = cb::Input::get().touch(0);
  if (!touch) return;
  const bool lifted = touch->phase == cb::TouchPhase::Ended;
  if (lifted) position = glm::vec3(touch->position, 0);
  cb::logDebug("Touch Position : " + describePoint(position));
  // One effect per tap, where the finger came off: not one a frame while a finger rests.
  if (lifted) spawnEffect();
}

void touchAction::spawnEffect() {
  cb::SceneObject* original = particleTemplate.get();
  if (!original) return;
  cb::SceneObject& copy =
      engine().instantiate(*original, position, glm::quat(1, 0, 0, 0), &object());
  copy.setLocalPosition(position);
  copy.setLocalRotation(glm::quat(1, 0, 0, 0));
  auto* rt = copy.get<cb::ui::RectTransform>();
  auto* parent = object().get<cb::ui::RectTransform>();
  if (rt && parent) placeOnScreen(*rt, *parent, glm::vec2(position));
  copy.setActive(true);
  // Real time, so an effect made on the pause panel goes too.
  effects_.push_back({&copy, time().unscaledTime + timeForDestory});
}

void touchAction::removeSpentEffects() {
  const double now = time().unscaledTime;
  std::erase_if(effects_, [&](const Effect& e) {
    if (e.removeAt + cb::kTimeEpsilon > now && e.copy) return false;
    if (auto* o = e.copy.get()) engine().destroy(*o);
    return true;
  });
}

void touchAction::onDestroy() {
  // The copies are children of this object and go with it.
  effects_.clear();
}

void touchAction::describe(cb::Fields& f) {
  f.field("particleTemplate", particleTemplate);
  f.field("timeForDestory", timeForDestory);
  f.field("zPos", zPos);
  f.field("position", position);
  f.field("width", width);
  f.field("height", height);
  f.field("cam", cam);
}

}  // namespace game
