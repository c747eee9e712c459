/*
 * Starts the level's music once, then checks every second and asks the sound manager for another
 * piece whenever none of its gameplay clips is playing.
 */
#include "game/play/level_music.hpp"

#include "engine/audio/audio_system.hpp"
#include "game/state/sound_manager.hpp"

namespace game {

void LevelMusic::start() {
  if (auto* sound = SoundManager::instance.get()) sound->playGamePlayBGMusic();
  invokeRepeating("keepPlaying", 1.0, 1.0);
}

void LevelMusic::keepPlaying() {
  SoundManager* sound = SoundManager::instance.get();
  if (!sound || musicPlaying()) return;
  sound->playGamePlayBGMusic();
}

// With no audio system this reports false, so keepPlaying asks for music again at its next tick.
bool LevelMusic::musicPlaying() const {
  auto* audio = cb::AudioSystem::current();
  SoundManager* sound = SoundManager::instance.get();
  if (!audio || !sound) return false;
  for (const auto& name : sound->gamePlayBGClips)
    if (audio->isClipPlaying(name)) return true;
  return false;
}

void LevelMusic::operations(cb::Operations& ops) {
  ops.add("keepPlaying", &LevelMusic::keepPlaying);
}

}  // namespace game
