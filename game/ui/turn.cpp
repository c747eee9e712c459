/*
 * Adds a turn to an object's present rotation, so repeated calls accumulate.
 */
#include "game/ui/turn.hpp"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/scene_object.hpp"
#include "engine/ui/rect_transform.hpp"

namespace game {

void turnAboutOwnAxis(cb::SceneObject& object, int axis, float degrees) {
  if (auto* rt = object.get<cb::ui::RectTransform>()) {
    if (axis == 2) rt->rotation += degrees;
    return;
  }
  glm::vec3 a(0);
  a[axis] = 1;
  // Multiplying on the right turns about the object's own axis; on the left it would use the
  // parent's.
  object.setLocalRotation(object.localRotation() * glm::angleAxis(glm::radians(degrees), a));
}

}  // namespace game
