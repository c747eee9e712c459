/*
 * Spins the object from its own stored angle, so a rotation set elsewhere after start is
 * overwritten on the next update.
 */
#include "game/ui/rotate.hpp"

#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"

namespace game {

void Rotate::start() { angle = object().eulerAngles(); }

void Rotate::update() {
  angle.y += static_cast<float>(time().deltaTime) * 100;
  object().setEulerAngles(angle);
}

void Rotate::describe(cb::Fields& f) { f.field("angle", angle); }

}  // namespace game
