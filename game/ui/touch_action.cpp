#include "game/ui/touch_action.hpp"

namespace game {

void touchAction::awake() {}
void touchAction::update() {}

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
