#pragma once
// The SDL audio device: float32 stereo at 48 kHz; SDL's callback thread pulls from the mixer.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio_output.hpp"

namespace cb {

class AudioMixer;

class SdlAudioOutput : public AudioOutput {
 public:
  // Opens the default device and starts it; nullptr, with the reason in `error`, when this
  // machine has none. The mixer must outlive the output.
  static std::unique_ptr<SdlAudioOutput> open(AudioMixer& mixer, std::string* error = nullptr);
  ~SdlAudioOutput() override;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  const char* name() const override { return "sdl"; }
  bool pullsOnItsOwn() const override { return true; }
  // SDL's driver ("pulseaudio", "alsa", "dummy", …).
  const std::string& driver() const { return driver_; }
  int bufferFrames() const { return bufferFrames_; }

 private:
  SdlAudioOutput() = default;
  std::uint32_t device_ = 0;
  std::string driver_;
  int bufferFrames_ = 0;
};

}  // namespace cb
