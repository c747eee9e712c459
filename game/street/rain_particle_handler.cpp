/*
 * Draws the level's rain once in awake, so the choice already stands when WeatherHandler's start
 * checks which rain object is active.
 */
#include "game/street/rain_particle_handler.hpp"

#include "engine/core/random.hpp"
#include "game/state/game_manager.hpp"

namespace game {

void rainParticleHandler::awake() {
  // The upper bound is left out, so r is 0 or 1.
  const int r = cb::Random::get().range(0, 2);
  cb::SceneObject* low = lowEndParticle.get();
  cb::SceneObject* high = highEndParticle.get();
  if (r == 1) {
    if (high) high->setActive(true);
  } else if (GameManager::Instance()->isLowEndDevice()) {
    if (low) low->setActive(true);
  } else {
    if (low) low->setActive(false);
    if (high) high->setActive(false);
  }
}

void rainParticleHandler::describe(cb::Fields& f) {
  f.field("lowEndParticle", lowEndParticle);
  f.field("highEndParticle", highEndParticle);
}

}  // namespace game
