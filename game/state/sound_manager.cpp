/*
 * Plays effects and music for the whole run from one surviving object. The first copy to awake
 * claims the static reference, applies the stored sound switch and starts the menu music; a later
 * copy removes itself before touching any of that. Effects go through one shared path that checks
 * the volume and the configuration, then replaces the clip on the source. Music is kept by name
 * and fetched from the sound bank at the moment it is played, with both kinds sharing one source.
 */
#include "game/state/sound_manager.hpp"

#include <algorithm>
#include <string>

#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/statics.hpp"
#include "engine/store/settings_store.hpp"
#include "game/state/game_manager.hpp"
#include "game/state/settings_keys.hpp"

namespace game {

namespace {

constexpr float kGamePlayMusicShare = 0.7f;

// The result is used directly as an index, so callers rule out an empty list first.
int randomIndex(std::size_t count) {
  return cb::Random::get().range(0, static_cast<int>(count));
}

// A clip list seen by name, as the sources show their clip: a new name takes that clip from the
// sound bank.
void clipList(cb::Fields& f, std::string_view name, std::vector<cb::AudioClipPtr>& clips) {
  // The accessors hold the caller's vector by reference, so they are valid only as long as it is.
  cb::ListAccess access{
      [&clips] { return clips.size(); }, [&clips](std::size_t n) { clips.resize(n); },
      [&clips](std::size_t i, cb::Fields& ef) {
        std::string before = clips[i] ? clips[i]->name() : std::string();
        std::string clipName = before;
        ef.field("[" + std::to_string(i) + "]", clipName);
        // An unchanged name keeps the clip it has, so merely reading the fields never goes to the
        // bank.
        if (clipName == before) return;
        auto* audio = cb::AudioSystem::current();
        // An empty name, or a missing audio system, clears the entry.
        clips[i] = clipName.empty() || !audio ? nullptr : audio->bank().clip(clipName);
      }};
  f.list(name, access);
}

void nameList(cb::Fields& f, std::string_view name, std::vector<std::string>& names) {
  cb::ListAccess access{[&names] { return names.size(); },
                        [&names](std::size_t n) { names.resize(n); },
                        [&names](std::size_t i, cb::Fields& ef) {
                          ef.field("[" + std::to_string(i) + "]", names[i]);
                        }};
  f.list(name, access);
}

}  // namespace

void SoundManager::awake() {
  // A reference to a destroyed player reads as none, so a new copy can then take its place.
  if (instance && instance.get() != this) {
    engine().destroy(object());
    return;
  }
  instance = this;
  engine().dontDestroyOnLoad(object());

  auto* store = cb::SettingsStore::current();
  // Without a settings store the sound counts as switched on.
  int soundOff = store ? store->getInt(keys::SoundOff) : 0;
  auto* audio = cb::AudioSystem::current();
  if (soundOff == 1) {
    if (audio) audio->setPaused(true);
    // Returning here means the menu music is not started while the sound is switched off.
    return;
  }
  if (audio) audio->setPaused(false);
  playMainMenuBGMusic();
}

// Missing clips are tested before a missing source, so one call reports a single problem. The key
// joins kind and problem, which lets a kind be reported once for either fault.
bool SoundManager::usable(bool hasClips, cb::AudioSource* source, const char* kind) {
  const char* problem = !hasClips ? "has no clips" : !source ? "has no source" : nullptr;
  if (!problem) return true;
  std::string key = std::string(kind) + problem;
  if (std::find(reported_.begin(), reported_.end(), key) == reported_.end()) {
    reported_.push_back(key);
    cb::logWarning(std::string("SoundManager: ") + kind + " " + problem);
  }
  return false;
}

void SoundManager::playEffect(const std::vector<cb::AudioClipPtr>& clips, cb::AudioSource* source,
                              const char* kind) {
  // Read at each effect, so a changed volume applies from the next one on.
  float volume = GameManager::Instance()->soundVolume;
  // A sound already playing on the source is left to finish.
  if (!(volume > 0)) return;
  // Comes after the volume test, so a muted game logs nothing about its configuration.
  if (!usable(!clips.empty(), source, kind)) return;
  source->stop();
  source->clip = clips[static_cast<std::size_t>(randomIndex(clips.size()))];
  source->volume = volume;
  source->play();
}

void SoundManager::playClickButtonSound() {
  playEffect(buttonClickSounds, buttonClickSource.get(), "click");
}
void SoundManager::playWhoosSound() { playEffect(whoosSounds, whoosSource.get(), "whoosh"); }
void SoundManager::playWhoosSlideSound() {
  playEffect(whoosSlidSound, whoosSlideSource.get(), "slide whoosh");
}

cb::AudioClipPtr SoundManager::music(const std::string& name) {
  auto* audio = cb::AudioSystem::current();
  return audio && !name.empty() ? audio->bank().clip(name) : nullptr;
}

void SoundManager::playMainMenuBGMusic() {
  cb::AudioSource* source = mainMenuGamePlayBGSource.get();
  if (!usable(!mainMenuBGClips.empty(), source, "menu music")) return;
  // The volume is left alone here, unlike in the gameplay music, so a value set there carries
  // over.
  source->playOneShot(music(mainMenuBGClips.front()));
}

void SoundManager::playGamePlayBGMusic() {
  cb::AudioSource* source = mainMenuGamePlayBGSource.get();
  if (!usable(!gamePlayBGClips.empty(), source, "gameplay music")) return;
  // Stopped first, so the loop that played is let go before the next is read.
  source->stop();
  // The draw is independent of the last one, so the same loop can come up twice in a row.
  std::size_t index = static_cast<std::size_t>(randomIndex(gamePlayBGClips.size()));
  // Taken once at the start of the clip: a music volume of 0.5 gives 0.35, and this code does not
  // follow later changes.
  source->volume = GameManager::Instance()->musicVolume * kGamePlayMusicShare;
  source->playOneShot(music(gamePlayBGClips[index]));
}

void SoundManager::describe(cb::Fields& f) {
  clipList(f, "buttonClickSounds", buttonClickSounds);
  clipList(f, "whoosSounds", whoosSounds);
  clipList(f, "whoosSlidSound", whoosSlidSound);
  nameList(f, "mainMenuBGClips", mainMenuBGClips);
  nameList(f, "gamePlayBGClips", gamePlayBGClips);
  f.field("buttonClickSource", buttonClickSource);
  f.field("whoosSource", whoosSource);
  f.field("whoosSlideSource", whoosSlideSource);
  f.field("mainMenuGamePlayBGSource", mainMenuGamePlayBGSource);
}

void SoundManager::operations(cb::Operations& ops) {
  ops.add("playClickButtonSound", &SoundManager::playClickButtonSound);
  ops.add("playWhoosSound", &SoundManager::playWhoosSound);
  ops.add("playWhoosSlideSound", &SoundManager::playWhoosSlideSound);
  ops.add("playMainMenuBGMusic", &SoundManager::playMainMenuBGMusic);
  ops.add("playGamePlayBGMusic", &SoundManager::playGamePlayBGMusic);
}

namespace {
// Publishes the static reference itself, so the entry can be described even while no player
// exists.
const cb::Statics::Entry kStatics{
    "SoundManager", [](cb::Fields& f) { f.field("instance", SoundManager::instance); }};
}  // namespace

}  // namespace game
