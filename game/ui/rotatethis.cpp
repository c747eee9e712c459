/*
 * Turns by a fixed angle per update, not scaled by elapsed time.
 */
#include "game/ui/rotatethis.hpp"

#include "game/ui/turn.hpp"

namespace game {

void rotatethis::update() { turnAboutOwnAxis(object(), 2, 1); }

}  // namespace game
