#pragma once
// A sound on a scene object: one main voice (play/stop/pause) and any number of one-shots laid
// over it. Field changes reach the mixer once a frame, after lateUpdate.
//
// isPlaying() is about the main voice only: one-shots never count, and a paused main voice is
// not playing. stop() ends the one-shots too; pause() holds them with the main voice. A source
// whose object goes inactive, or which is disabled or destroyed, stops everything it plays.
// playOnAwake plays the clip each time the source becomes enabled.

#include <vector>

#include "engine/audio/audio_placement.hpp"
#include "engine/audio/voice.hpp"
#include "engine/core/behaviour.hpp"

namespace cb {

class AudioMixer;

class AudioSource : public Behaviour {
 public:
  AudioClipPtr clip;
  float volume = 1;  // 0..1
  float pitch = 1;   // 2 is an octave up and twice as fast
  float pan = 0;     // -1 left … 1 right
  bool loop = false;
  bool playOnAwake = true;
  bool mute = false;  // keeps playing, silently

  // Plays `clip` from its start, replacing what the main voice played.
  void play();
  void playOneShot(AudioClipPtr oneShot, float volumeScale = 1);
  void stop();
  void pause();
  void unPause();
  bool isPlaying() const;
  // Seconds into the main voice's clip; 0 when nothing plays. Hides Behaviour::time(), which
  // stays reachable as Behaviour::time().
  double time() const;
  void setTime(double seconds);
  VoiceId voiceId() const { return playback_.main; }

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  // `clip` appears as the clip's name; setting a name takes that clip from the sound bank.
  void describe(Fields& f) override;
  void operations(Operations& ops) override;

  // Pushes what changed since the last call to the mixer; the audio system calls it each frame.
  void sync(AudioMixer& mixer, const AudioPlacement& placement);

 private:
  // Engine-side state of the playing voices; a copy of the source starts with none.
  struct Playback {
    struct OneShot {
      VoiceId id = 0;
      float volumeScale = 1;
      VoiceParams sent;
    };
    VoiceId main = 0;
    VoiceParams mainSent;
    std::vector<OneShot> oneShots;
    bool paused = false;
    bool warnedNoClip = false;
    bool warnedInactive = false;
    bool warnedNoSystem = false;
    bool registered = false;
    Placement placed;
    Playback() = default;
    Playback(const Playback&) {}
    Playback& operator=(const Playback&) { return *this; }
  };

  VoiceParams mainParams() const;
  VoiceParams oneShotParams(float volumeScale) const;
  bool canPlay(const char* what);
  void stopVoices();

  Playback playback_;
};

}  // namespace cb
