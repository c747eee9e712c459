#include "game/level/pathway.hpp"

namespace game {

cb::Routine Pathway::DrawPath(glm::vec3, glm::vec3) { co_return; }
void Pathway::removearrow() {}
void Pathway::awake() { This = this; }
void Pathway::onDestroy() {
  if (This.get() == this) This.reset();
}
void Pathway::describe(cb::Fields&) {}

}  // namespace game
