#pragma once
// The game's one sound player: button clicks, whooshes and the music of the menu and the gameplay.
// It is created with the main menu and survives every later scene load; a later copy (the menu
// loaded again) destroys its own object at once, so the music started the first time plays on.
//
// Effects follow GameManager::soundVolume (exactly 0 plays nothing) and cut off the previous
// effect of the same kind; the three kinds have their own sources and overlap freely. Music
// follows GameManager::musicVolume. The stored switch "sounoff" pauses all audio output.

#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/handle.hpp"

namespace game {

class SoundManager : public cb::Behaviour {
 public:
  // The single live instance; none until the first one is created (and again once it is gone).
  static inline cb::Ref<SoundManager> instance;

  // Configuration: every clip list holds at least one clip.
  std::vector<cb::AudioClipPtr> buttonClickSounds;
  std::vector<cb::AudioClipPtr> whoosSounds;
  std::vector<cb::AudioClipPtr> whoosSlidSound;
  // The music by the sound bank's names: a loop is megabytes, so only the one playing is held
  // (the bank reads a loop back from its cache file when it is started again).
  std::vector<std::string> mainMenuBGClips;  // only the first is played
  std::vector<std::string> gamePlayBGClips;
  cb::Ref<cb::AudioSource> buttonClickSource;
  cb::Ref<cb::AudioSource> whoosSource;
  cb::Ref<cb::AudioSource> whoosSlideSource;
  // Plays the music of both the menu and the gameplay.
  cb::Ref<cb::AudioSource> mainMenuGamePlayBGSource;

  void playClickButtonSound();
  void playWhoosSound();
  void playWhoosSlideSound();
  // The first menu clip once, at the source's current volume, over whatever the source plays.
  void playMainMenuBGMusic();
  // Stops the music and plays a random gameplay clip once at 0.7 of the music volume. The
  // gameplay scene calls it when a level starts.
  void playGamePlayBGMusic();

  void awake() override;
  void describe(cb::Fields& f) override;
  void operations(cb::Operations& ops) override;

 private:
  void playEffect(const std::vector<cb::AudioClipPtr>& clips, cb::AudioSource* source,
                  const char* kind);
  // A misconfigured list or source is reported once per kind, not on every press.
  bool usable(bool hasClips, cb::AudioSource* source, const char* kind);
  // The named music from the sound bank; nullptr without one.
  static cb::AudioClipPtr music(const std::string& name);
  std::vector<std::string> reported_;
};

// A button's click, from the sound player when there is one.
inline void playClickSound() {
  if (auto* sound = SoundManager::instance.get()) sound->playClickButtonSound();
}

}  // namespace game
