#pragma once
// The engine's audio: owns the mixer, the output it was handed and the sound bank, and takes part
// in the frame.
// After lateUpdate (animateRealTime) it pushes every source's changed fields to the mixer and, on
// the null output, advances the mixer by the frame's real time — so in a headless run a clip ends
// after as many frames as it lasts, exactly as it would through a device.
//
// The global pause (setPaused) is the game's: pausing the game pauses all sound, and nothing
// advances until it resumes.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/audio_mixer.hpp"
#include "engine/audio/audio_output.hpp"
#include "engine/audio/audio_placement.hpp"
#include "engine/audio/sound_bank.hpp"
#include "engine/core/engine_system.hpp"
#include "engine/core/handle.hpp"

namespace cb {

class AudioSource;

// Kept for callers that name the null output this way; the platform hands over device outputs.
enum class AudioBackend { Null };

class AudioSystem : public EngineSystem {
 public:
  // The mix goes to `output`, which the platform opened (Platform::openAudio); without one it goes
  // to the null output, driven by the frame loop.
  explicit AudioSystem(std::unique_ptr<AudioOutput> output = nullptr);
  explicit AudioSystem(AudioBackend) : AudioSystem() {}
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The audio system of this process (the latest made and not yet gone), or nullptr.
  static AudioSystem* current();

  AudioMixer& mixer() { return *mixer_; }
  const AudioMixer& mixer() const { return *mixer_; }
  SoundBank& bank() { return bank_; }
  const AudioOutput& output() const { return *output_; }
  // No device: the frame loop drives the mixer.
  bool headless() const { return !output_->pullsOnItsOwn(); }

  void setPaused(bool paused) { mixer_->setPaused(paused); }
  bool paused() const { return mixer_->paused(); }
  void setMasterVolume(float volume) { mixer_->setMasterVolume(volume); }
  float masterVolume() const { return mixer_->masterVolume(); }

  // Voices that sound (started, not ended, not paused on their own), oldest first; the global
  // pause does not remove them.
  std::vector<VoiceInfo> playingVoices() const;
  bool isClipPlaying(std::string_view clipName) const;

  // Applied to every source each frame; an empty function places nothing.
  void setPlacement(AudioPlacement placement) { placement_ = std::move(placement); }

  void animateRealTime(double realDt) override;

  // Sources register while enabled so that their field changes are pushed each frame.
  void addSource(AudioSource& source);
  void removeSource(AudioSource& source);

 private:
  void syncSources();

  // The output goes before the mixer it pulls from.
  std::unique_ptr<AudioMixer> mixer_;
  std::unique_ptr<AudioOutput> output_;
  SoundBank bank_;
  AudioPlacement placement_;
  std::vector<Ref<AudioSource>> sources_;
};

}  // namespace cb
