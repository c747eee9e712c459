#include "engine/platform/sdl/sdl_audio_output.hpp"

#include <SDL.h>

#include <cstring>

#include "engine/audio/audio_mixer.hpp"
#include "engine/core/log.hpp"

namespace cb {

void SdlAudioOutput::pull(void* self, Uint8* stream, int len) {
  AudioMixer* mixer = static_cast<SdlAudioOutput*>(self)->mixer_.load();
  if (!mixer) {
    std::memset(stream, 0, static_cast<std::size_t>(len));
    return;
  }
  const int frames = len / static_cast<int>(sizeof(float) * AudioMixer::kChannels);
  mixer->mix(reinterpret_cast<float*>(stream), frames);
}

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::open(std::string* error) {
  auto fail = [&](const char* what) -> std::unique_ptr<SdlAudioOutput> {
    if (error) *error = std::string(what) + ": " + SDL_GetError();
    return nullptr;
  };
  // The subsystem is counted by SDL, so the window backend's own SDL_Init does not clash.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail("no audio driver");

  std::unique_ptr<SdlAudioOutput> out(new SdlAudioOutput());
  SDL_AudioSpec want{};
  want.freq = AudioMixer::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = AudioMixer::kChannels;
  want.samples = 512;  // about 11 ms: short enough for taps to feel instant
  want.callback = pull;
  want.userdata = out.get();
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts if the hardware wants another format, so the callback always
  // gets float stereo at 48 kHz.
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    auto none = fail("no audio device");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return none;
  }
  out->device_ = device;
  const char* driver = SDL_GetCurrentAudioDriver();
  out->driver_ = driver ? driver : "?";
  out->bufferFrames_ = have.samples;
  logInfo("audio: " + out->driver_ + " device, 48 kHz float stereo, " +
          std::to_string(out->bufferFrames_) + " frames a buffer");
  return out;
}

void SdlAudioOutput::start(AudioMixer& mixer) {
  mixer_.store(&mixer);
  SDL_PauseAudioDevice(device_, 0);
}

SdlAudioOutput::~SdlAudioOutput() {
  if (device_ == 0) return;
  // Waits for a running callback, so the mixer is not touched after this.
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace cb
