#pragma once
// The SDL audio device: float32 stereo at 48 kHz; SDL's callback thread pulls from the mixer once
// the audio system starts the output.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio_output.hpp"

namespace cb {

class SdlAudioOutput : public AudioOutput {
 public:
  // Opens the default device (silent until started); nullptr, with the reason in `error`, when
  // this machine has none.
  static std::unique_ptr<SdlAudioOutput> open(std::string* error = nullptr);
  ~SdlAudioOutput() override;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  const char* name() const override { return "sdl"; }
  bool pullsOnItsOwn() const override { return true; }
  void start(AudioMixer& mixer) override;
  // SDL's driver ("pulseaudio", "alsa", "dummy", …).
  const std::string& driver() const { return driver_; }
  int bufferFrames() const { return bufferFrames_; }

 private:
  SdlAudioOutput() = default;
  static void pull(void* self, std::uint8_t* stream, int len);
  std::uint32_t device_ = 0;
  std::atomic<AudioMixer*> mixer_{nullptr};
  std::string driver_;
  int bufferFrames_ = 0;
};

}  // namespace cb
