/*
 * Reads the two stored volume levels and applies new slider values to the settings store, the game
 * manager and the music source, so that the three agree.
 */
#include "game/state/volume_settings.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/store/settings_store.hpp"
#include "game/state/game_manager.hpp"
#include "game/state/settings_keys.hpp"
#include "game/state/sound_manager.hpp"

namespace game {

namespace {
constexpr float kDefaultVolume = 1.0f;

// Gives full volume when there is no store, and passes the same default for a missing key.
float stored(const char* key) {
  auto* store = cb::SettingsStore::current();
  return store ? store->getFloat(key, kDefaultVolume) : kDefaultVolume;
}
}  // namespace

float storedSoundVolume() { return stored(keys::SoundValue); }
float storedMusicVolume() { return stored(keys::MusicValue); }

void applyVolumeSliders(float soundSlider, float musicSlider) {
  if (auto* store = cb::SettingsStore::current()) {
    store->setFloat(keys::SoundValue, soundSlider);
    store->setFloat(keys::MusicValue, musicSlider);
  }
  GameManager* gm = GameManager::Instance();
  gm->soundVolume = soundSlider;
  gm->musicVolume = musicSlider;
  // Only music is pushed to a source here; the sound level goes no further than the store and the
  // game manager.
  if (SoundManager* sm = SoundManager::instance.get())
    if (cb::AudioSource* music = sm->mainMenuGamePlayBGSource.get()) music->volume = musicSlider;
}

void saveVolumeSliders(float soundSlider, float musicSlider) {
  playClickSound();
  applyVolumeSliders(soundSlider, musicSlider);
}

}  // namespace game
