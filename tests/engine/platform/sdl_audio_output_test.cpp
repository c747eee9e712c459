// The platform's sound device, as the audio system gets it.

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/audio.hpp"
#include "engine/core/core.hpp"
#include "engine/platform/headless/headless_platform.hpp"
#include "engine/platform/sdl/sdl_audio_output.hpp"

namespace {

// Picks SDL's audio driver for one test and puts the old choice back.
class AudioDriver {
 public:
  explicit AudioDriver(const char* name) {
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
    setenv("SDL_AUDIODRIVER", name, 1);
  }
  ~AudioDriver() {
    if (old_.empty()) unsetenv("SDL_AUDIODRIVER");
    else setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
  }

 private:
  std::string old_;
};

cb::AudioClipPtr tone(double seconds) {
  return cb::AudioClip::make("tone", 1,
                             std::vector<float>(static_cast<std::size_t>(seconds * 48000), 0.25f));
}

TEST(SdlAudioOutput, WithoutADeviceThereIsNoneAndTheReasonIsGiven) {
  AudioDriver driver("no_such_driver");
  std::string why;
  EXPECT_EQ(cb::SdlAudioOutput::open(&why), nullptr);
  EXPECT_FALSE(why.empty());
}

// SDL's dummy driver pulls from the mixer on its own thread like a sound card, with no hardware.
TEST(SdlAudioOutput, TheDeviceThreadPullsAndTheStateStaysQueryable) {
  AudioDriver driver("dummy");
  auto output = cb::SdlAudioOutput::open();
  if (!output) GTEST_SKIP() << "this SDL has no dummy audio driver";
  cb::AudioSystem audio(std::move(output));
  EXPECT_STREQ(audio.output().name(), "sdl");
  EXPECT_FALSE(audio.headless());
  auto id = audio.mixer().play(tone(10.0));
  EXPECT_TRUE(audio.isClipPlaying("tone"));
  audio.setPaused(true);
  EXPECT_TRUE(audio.mixer().isActive(id));
  audio.mixer().stop(id);
  EXPECT_TRUE(audio.playingVoices().empty());
}

TEST(HeadlessPlatform, HandsOutAnOutputThatMixesIntoNothing) {
  cb::HeadlessPlatform platform;
  cb::AudioSystem audio(platform.openAudio());
  EXPECT_TRUE(audio.headless());
  EXPECT_STREQ(audio.output().name(), "null");
}

}  // namespace
