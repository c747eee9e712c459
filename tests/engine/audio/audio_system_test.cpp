/*
 * Checks the AudioSystem itself: which output it mixes into, how the frame loop moves its mixer
 * when there is no device, what it reports as playing, and how long it is the current system. Some
 * tests run an engine around it and others drive the mixer directly. Mixed frames serve as the
 * clock, at 48000 to the second.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio.hpp"
#include "engine/core/core.hpp"

namespace {

using cb::AudioSystem;

constexpr double kFrame = 1.0 / 60;

cb::AudioClipPtr tone(double seconds) {
  return cb::AudioClip::make("tone", 1,
                             std::vector<float>(static_cast<std::size_t>(seconds * 48000), 0.25f));
}

// A stand-in for a device: it counts what it was handed.
class CountingOutput : public cb::AudioOutput {
 public:
  // Keeps a reference to the caller's counter, so the counter must outlive the output and the
  // system that owns it.
  explicit CountingOutput(int& starts) : starts_(starts) {}
  const char* name() const override { return "counting"; }
  bool pullsOnItsOwn() const override { return true; }
  void start(cb::AudioMixer&) override { ++starts_; }

 private:
  int& starts_;
};

TEST(AudioSystem, MixesIntoTheOutputItIsHandedOrIntoNothing) {
  int starts = 0;
  AudioSystem device(std::make_unique<CountingOutput>(starts));
  // The output is started once, by the constructor, with no frame run.
  EXPECT_EQ(starts, 1);
  EXPECT_STREQ(device.output().name(), "counting");
  EXPECT_FALSE(device.headless());
  AudioSystem none;
  EXPECT_STREQ(none.output().name(), "null");
  EXPECT_TRUE(none.headless());
}

TEST(AudioSystem, HeadlessTheFrameLoopDrivesTheMixerByRealTime) {
  AudioSystem audio;
  cb::Engine engine;
  engine.addSystem(&audio);
  // With the time scale at 0 game time stands still, yet half a second must still mix 0.5 × 48000
  // = 24000 frames.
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
  audio.mixer().play(cb::AudioClip::make("held", 1, std::vector<float>(4800, 0.1f)), held);
  auto voices = audio.playingVoices();
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0].id, a);
  EXPECT_FLOAT_EQ(voices[0].params.volume, 0.2f);
  EXPECT_TRUE(audio.isClipPlaying("tone"));
  EXPECT_FALSE(audio.isClipPlaying("held"));  // held on its own
  // One second is 48000 frames, the whole of the tone, so it ends here.
  audio.mixer().advance(1.0);
  EXPECT_FALSE(audio.isClipPlaying("tone"));
}

TEST(AudioSystem, IsTheCurrentOneWhileItLives) {
  // This holds only if no other AudioSystem is alive in the process, so none may be kept in a
  // global.
  EXPECT_EQ(AudioSystem::current(), nullptr);
  {
    AudioSystem audio;
    EXPECT_EQ(AudioSystem::current(), &audio);
  }
  EXPECT_EQ(AudioSystem::current(), nullptr);
}

TEST(AudioSystem, ASourceWithoutAnAudioSystemIsSilentAndSaysSoOnce) {
  cb::Engine engine;
  // No system is added to this engine and none exists elsewhere, so play() finds nothing to play
  // through.
  auto* source = engine.createObject("speaker").add<cb::AudioSource>();
  source->clip = tone(1.0);
  cb::LogCapture log;
  source->play();
  source->play();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(log.count("no audio system"), 1);
}

}  // namespace
