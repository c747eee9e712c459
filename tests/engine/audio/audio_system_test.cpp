#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/audio.hpp"
#include "engine/core/core.hpp"

namespace {

using cb::AudioBackend;
using cb::AudioSystem;

constexpr double kFrame = 1.0 / 60;

cb::AudioClipPtr tone(double seconds) {
  return cb::AudioClip::make("tone", 1, std::vector<float>(static_cast<std::size_t>(seconds * 48000), 0.25f));
}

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

TEST(AudioSystem, WithoutADeviceFallsBackToTheNullOutputWithOneLogLine) {
  AudioDriver driver("no_such_driver");
  cb::LogCapture log;
  AudioSystem audio(AudioBackend::Sdl);
  EXPECT_TRUE(audio.headless());
  EXPECT_STREQ(audio.output().name(), "null");
  EXPECT_EQ(log.count("audio:"), 1);
}

// SDL's dummy driver pulls from the mixer on its own thread like a sound card, with no hardware.
TEST(AudioSystem, OnADeviceTheDeviceThreadPullsAndTheStateStaysQueryable) {
  AudioDriver driver("dummy");
  AudioSystem audio(AudioBackend::Sdl);
  if (audio.headless()) GTEST_SKIP() << "this SDL has no dummy audio driver";
  EXPECT_STREQ(audio.output().name(), "sdl");
  auto id = audio.mixer().play(tone(10.0));
  EXPECT_TRUE(audio.isClipPlaying("tone"));
  audio.setPaused(true);
  EXPECT_TRUE(audio.mixer().isActive(id));
  audio.mixer().stop(id);
  EXPECT_TRUE(audio.playingVoices().empty());
}

TEST(AudioSystem, HeadlessTheFrameLoopDrivesTheMixerByRealTime) {
  AudioSystem audio;
  cb::Engine engine;
  engine.addSystem(&audio);
  engine.setTimeScale(0);  // a paused game still hears its menu
  engine.advance(0.5, kFrame);
  EXPECT_EQ(audio.mixer().mixedFrames(), 24000u);
  audio.setPaused(true);
  engine.advance(0.5, kFrame);
  EXPECT_EQ(audio.mixer().mixedFrames(), 24000u);
  audio.setPaused(false);
  engine.advance(0.5, kFrame);
  EXPECT_EQ(audio.mixer().mixedFrames(), 48000u);
}

TEST(AudioSystem, ReportsWhatPlaysAndAtWhatVolume) {
  AudioSystem audio;
  cb::VoiceParams quiet;
  quiet.volume = 0.2f;
  auto a = audio.mixer().play(tone(1.0), quiet);
  cb::VoiceParams held;
  held.paused = true;
  audio.mixer().play(audio.bank().clip(cb::sounds::kClick), held);
  auto voices = audio.playingVoices();
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0].id, a);
  EXPECT_FLOAT_EQ(voices[0].params.volume, 0.2f);
  EXPECT_TRUE(audio.isClipPlaying("tone"));
  EXPECT_FALSE(audio.isClipPlaying(cb::sounds::kClick));  // held on its own
  audio.mixer().advance(1.0);
  EXPECT_FALSE(audio.isClipPlaying("tone"));
}

TEST(AudioSystem, IsTheCurrentOneWhileItLives) {
  EXPECT_EQ(AudioSystem::current(), nullptr);
  {
    AudioSystem audio;
    EXPECT_EQ(AudioSystem::current(), &audio);
  }
  EXPECT_EQ(AudioSystem::current(), nullptr);
}

TEST(AudioSystem, ASourceWithoutAnAudioSystemIsSilentAndSaysSoOnce) {
  cb::Engine engine;
  auto* source = engine.createObject("speaker").add<cb::AudioSource>();
  source->clip = tone(1.0);
  cb::LogCapture log;
  source->play();
  source->play();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(log.count("no audio system"), 1);
}

}  // namespace
