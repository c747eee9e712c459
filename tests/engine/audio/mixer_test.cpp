/*
 * Tests AudioClip's stored samples and AudioMixer's output down to single frames. Most tests start
 * voices on simple clips, mix a known number of frames and compare the samples: a constant clip
 * shows gain and fades, while a ramp shows from its value where a voice is reading. No engine or
 * device takes part, so a voice moves only when mix() or advance() is called. The last test mixes
 * on a second thread while the first one changes the voices.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "engine/audio/audio_mixer.hpp"

namespace {

using cb::AudioClip;
using cb::AudioMixer;
using cb::VoiceParams;

// Clips hold 16-bit steps: what a clip was made of comes back within half a step, and a mix of
// voices within a step (halves and quarters exactly).
constexpr float kHeld = 1.0f / AudioClip::kSteps;

cb::AudioClipPtr constant(float value, std::size_t frames, std::string name = "constant") {
  return AudioClip::make(std::move(name), 1, std::vector<float>(frames, value));
}

// Sample i is i / frames (times `scale`): every frame of it says where the voice was.
cb::AudioClipPtr ramp(std::size_t frames, float scale = 1) {
  std::vector<float> s(frames);
  for (std::size_t i = 0; i < frames; ++i)
    s[i] = scale * static_cast<float>(i) / static_cast<float>(frames);
  return AudioClip::make("ramp", 1, std::move(s));
}

// The mixer writes interleaved stereo, so the buffer holds two floats for each frame; left() and
// right() pick them out again.
std::vector<float> mix(AudioMixer& m, int frames) {
  std::vector<float> out(static_cast<std::size_t>(frames) * 2);
  m.mix(out.data(), frames);
  return out;
}

float left(const std::vector<float>& out, int frame) {
  return out[2 * static_cast<std::size_t>(frame)];
}
float right(const std::vector<float>& out, int frame) {
  return out[2 * static_cast<std::size_t>(frame) + 1];
}

VoiceParams withVolume(float v) {
  VoiceParams p;
  p.volume = v;
  return p;
}

TEST(AudioClip, HoldsEachSampleWithinHalfAStepOfItsScale) {
  struct Case {
    std::vector<float> made;
    float scale;  // the power of two at or above the loudest sample
  };
  // A value that is not a number must not upset the scale either: the third case still gets 4 from
  // its 3.9.
  const float nan = std::nanf("");
  for (const Case& c : {Case{{0.3f, -1.0f, 0.5f, 1.0f, 1e-6f}, 1.0f},
                        Case{{1.7f, -0.2f, 0.999f, -1.7f}, 2.0f},
                        Case{{-3.0f, 0.25f, nan, 3.9f}, 4.0f}}) {
    // The scale follows the loudest sample: 1.7 gives 2, so a step there is twice as coarse as in
    // the first case. That case also has 1.0 right at its scale, the one sample allowed a whole
    // step of error.
    const cb::AudioClipPtr clip = AudioClip::make("held", 1, c.made);
    ASSERT_EQ(clip->frames(), c.made.size());
    EXPECT_FLOAT_EQ(clip->stepSize(), c.scale / AudioClip::kSteps);
    for (std::size_t i = 0; i < c.made.size(); ++i) {
      const float want = std::isfinite(c.made[i]) ? c.made[i] : 0.0f;  // not a number: silence
      // The top step, at the scale itself, is one step lower.
      const float within = want >= c.scale ? clip->stepSize() : clip->stepSize() / 2;
      EXPECT_NEAR(clip->sample(i, 0), want, within * 1.0001f) << c.scale << " sample " << i;
    }
  }
}

TEST(Mixer, OverlappingVoicesAddUpUntilTheShorterEnds) {
  AudioMixer m;
  m.play(constant(0.1f, 1000));
  m.play(constant(0.2f, 400));
  auto out = mix(m, 1000);
  // Both clips play up to frame 399 and give 0.1 + 0.2 = 0.3. From frame 400 only the longer one
  // is left.
  EXPECT_NEAR(left(out, 0), 0.3f, kHeld);
  EXPECT_NEAR(right(out, 399), 0.3f, kHeld);
  EXPECT_NEAR(left(out, 400), 0.1f, kHeld);
  EXPECT_NEAR(left(out, 999), 0.1f, kHeld);
  EXPECT_TRUE(m.voices().empty());
}

TEST(Mixer, AVoiceEndsWhenItsClipEndsInMixedFrames) {
  AudioMixer m;
  auto id = m.play(constant(0.5f, 1000));
  // One sample of the 1000 is left, so the voice is still active. The next block of two gets that
  // sample and then silence.
  mix(m, 999);
  EXPECT_TRUE(m.isActive(id));
  EXPECT_NEAR(m.voice(id)->time, 999.0 / 48000, 1e-9);
  auto out = mix(m, 2);
  EXPECT_FLOAT_EQ(left(out, 0), 0.5f);
  EXPECT_FLOAT_EQ(left(out, 1), 0.0f);
  EXPECT_FALSE(m.isActive(id));
}

TEST(Mixer, StopLeavesTheQueriesAtOnceAndFadesOutWithoutAStep) {
  AudioMixer m;
  auto id = m.play(constant(0.5f, 48000));
  mix(m, 100);
  m.stop(id);
  EXPECT_FALSE(m.isActive(id));
  EXPECT_TRUE(m.voices().empty());
  // The block must be longer than kFadeFrames, so that it holds both the whole fade and the
  // silence after it.
  auto out = mix(m, 512);
  EXPECT_LE(left(out, 0), 0.5f);
  EXPECT_GT(left(out, 0), 0.49f);  // no step down on the first frame
  for (int i = 1; i < AudioMixer::kFadeFrames; ++i) EXPECT_LE(left(out, i), left(out, i - 1));
  for (int i = AudioMixer::kFadeFrames; i < 512; ++i) ASSERT_EQ(left(out, i), 0.0f) << i;
  EXPECT_EQ(left(mix(m, 16), 0), 0.0f);
}

struct VolumeCase {
  float volume, pan;
  float left, right;  // the output for a sample of 0.5
};

class MixerVolume : public ::testing::TestWithParam<VolumeCase> {};

TEST_P(MixerVolume, ScalesEachSide) {
  const auto c = GetParam();
  AudioMixer m;
  VoiceParams p;
  p.volume = c.volume;
  p.pan = c.pan;
  m.play(constant(0.5f, 4800), p);
  auto out = mix(m, 64);
  // Looking at the first frame as well as the last shows that a new voice starts at its set gain
  // and does not ramp up to it.
  for (int i : {0, 63}) {
    EXPECT_NEAR(left(out, i), c.left, kHeld) << i;
    EXPECT_NEAR(right(out, i), c.right, kHeld) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MixerVolume,
    ::testing::Values(VolumeCase{0.0f, 0, 0.0f, 0.0f}, VolumeCase{0.01f, 0, 0.005f, 0.005f},
                      VolumeCase{0.5f, 0, 0.25f, 0.25f}, VolumeCase{1.0f, 0, 0.5f, 0.5f},
                      VolumeCase{1.0f, -1, 0.5f, 0.0f}, VolumeCase{1.0f, 1, 0.0f, 0.5f},
                      VolumeCase{1.0f, 0.5f, 0.25f, 0.5f}));

TEST(Mixer, AVolumeChangeRampsInsteadOfStepping) {
  AudioMixer m;
  auto id = m.play(constant(0.5f, 48000));
  // The voice has to be sounding at its full gain first, so that the change has something to ramp
  // down from.
  mix(m, 64);
  m.setParams(id, withVolume(0));
  auto out = mix(m, 512);
  EXPECT_GT(left(out, 0), 0.49f);
  // Each frame may fall by less than 0.5 / 200 = 0.0025; a hard cut would fall by 0.5 in one.
  for (int i = 1; i < AudioMixer::kRampFrames; ++i)
    ASSERT_LT(left(out, i - 1) - left(out, i), 0.5f / 200) << i;
  EXPECT_EQ(left(out, AudioMixer::kRampFrames), 0.0f);
  EXPECT_TRUE(m.isActive(id));  // silent, still playing
}

TEST(Mixer, GlobalPauseSilencesHoldsAndResumesWhereItWas) {
  AudioMixer m;
  const std::size_t n = 48000;
  auto id = m.play(ramp(n));
  mix(m, 100);
  const auto framesBefore = m.mixedFrames();
  m.setPaused(true);
  // This block holds the fade into the pause. It is heard but not counted: the checks below find
  // the voice still at frame 100 and the count of mixed frames unchanged.
  auto tail = mix(m, 512);
  for (int i = AudioMixer::kFadeFrames; i < 512; ++i) ASSERT_EQ(left(tail, i), 0.0f) << i;
  for (int k = 0; k < 10; ++k) {
    auto out = mix(m, 512);
    for (float s : out) ASSERT_EQ(s, 0.0f);
  }
  EXPECT_TRUE(m.isActive(id));
  EXPECT_NEAR(m.voice(id)->time, 100.0 / 48000, 1e-9);
  EXPECT_EQ(m.mixedFrames(), framesBefore);

  m.setPaused(false);
  auto out = mix(m, 512);
  const auto at = [&](std::size_t frame) {
    return static_cast<float>(frame) / static_cast<float>(n);
  };
  // The first frame back has the value of clip frame 100 at one part in kFadeFrames of its gain.
  // Output frame 300 is past the fade and reads clip frame 400 in full.
  EXPECT_NEAR(left(out, 0), at(100) / AudioMixer::kFadeFrames,
              1e-6);  // fades back in from frame 100
  EXPECT_NEAR(left(out, 300), at(400), kHeld);
  // 100 frames before the pause and 512 after it.
  EXPECT_NEAR(m.voice(id)->time, 612.0 / 48000, 1e-9);
}

// framesToEnd is 4800 / pitch: at 1.5 the clip lasts 3200 output frames.
struct PitchCase {
  float pitch;
  int framesToEnd;  // for a 4800-frame clip
};

class MixerPitch : public ::testing::TestWithParam<PitchCase> {};

TEST_P(MixerPitch, ChangesThePlaybackRate) {
  const auto c = GetParam();
  AudioMixer m;
  VoiceParams p;
  p.pitch = c.pitch;
  auto id = m.play(ramp(4800), p);
  // Stopping one frame short and then mixing one more pins the end to the exact frame.
  mix(m, c.framesToEnd - 1);
  EXPECT_TRUE(m.isActive(id));
  EXPECT_NEAR(m.voice(id)->time, (c.framesToEnd - 1) * c.pitch / 48000.0, 1e-6);
  mix(m, 1);
  EXPECT_FALSE(m.isActive(id));
}

INSTANTIATE_TEST_SUITE_P(Cases, MixerPitch,
                         ::testing::Values(PitchCase{1.0f, 4800}, PitchCase{2.0f, 2400},
                                           PitchCase{0.5f, 9600}, PitchCase{1.5f, 3200}));

TEST(Mixer, PitchInterpolatesBetweenSamples) {
  AudioMixer m;
  VoiceParams p;
  // Output frame 3 reads position 0.75, between samples worth 0 and 0.001, and should give
  // 0.00075. Taking the nearest sample would miss that by more than kHeld.
  p.pitch = 0.25f;
  m.play(ramp(1000), p);
  auto out = mix(m, 400);
  // The ramp read at a quarter of the rate is still a straight line, a quarter as steep.
  for (int i : {1, 2, 3, 5, 399}) EXPECT_NEAR(left(out, i), i * 0.25f / 1000, kHeld) << i;
}

TEST(Mixer, ALoopWrapsToItsStartAndNeverEnds) {
  AudioMixer m;
  VoiceParams p;
  p.loop = true;
  auto id = m.play(ramp(1000, 0.5f), p);  // below the limiter
  // 3500 frames are three passes and 500 frames of a fourth. Frame 1000 is sample 0 again, and
  // frame 2001 is sample 1, worth 0.5 / 1000.
  auto out = mix(m, 3500);
  EXPECT_NEAR(left(out, 999), 0.4995f, kHeld);
  EXPECT_FLOAT_EQ(left(out, 1000), 0.0f);
  EXPECT_NEAR(left(out, 2001), 0.0005f, kHeld);
  ASSERT_TRUE(m.isActive(id));
  EXPECT_NEAR(m.voice(id)->time, 500.0 / 48000, 1e-9);

  p.loop = false;  // let go of the loop: it plays to the end of the clip and stops
  m.setParams(id, p);
  // The voice stood at 500, so 499 more bring it to 999 with one sample left to play.
  mix(m, 499);
  EXPECT_TRUE(m.isActive(id));
  mix(m, 1);
  EXPECT_FALSE(m.isActive(id));
}

TEST(Mixer, TheLimiterKeepsAPileOfVoicesBelowFullScale) {
  AudioMixer m;
  // Twelve voices at 0.5 add up to 6, far above full scale. Ten blocks are mixed so that the limit
  // is also checked from one block to the next.
  for (int i = 0; i < 12; ++i) m.play(constant(0.5f, 48000));
  for (int block = 0; block < 10; ++block) {
    auto out = mix(m, 1024);
    for (float s : out) ASSERT_LE(std::fabs(s), AudioMixer::kLimitThreshold + 1e-6f);
  }
  // The loop above would pass on a silent mix too; this asks for a loud one.
  EXPECT_GT(m.lastPeak(), 0.8f);
}

TEST(Mixer, AdvanceCountsRealTimeInFramesCarryingFractions) {
  AudioMixer m;
  // Each step is 800 frames, although 1/60 has no exact binary value; rounding must not lose a
  // frame over the second.
  for (int i = 0; i < 60; ++i) m.advance(1.0 / 60);
  EXPECT_EQ(m.mixedFrames(), 48000u);
  // Each step is too short for a frame by itself. If the fractions were dropped the count would
  // stay at 48000.
  for (int i = 0; i < 3; ++i) m.advance(1.0 / 144000);  // a third of a frame each
  EXPECT_EQ(m.mixedFrames(), 48001u);
}

TEST(Mixer, StartTimeAndSeekMoveTheVoice) {
  AudioMixer m;
  // The start is in seconds: 0.5 is sample 24000 of this one-second ramp, whose value is also 0.5.
  // The seek below lands on 0.25 in the same way, with no fade in its first frame.
  auto id = m.play(ramp(48000), {}, 0.5);
  EXPECT_NEAR(m.voice(id)->time, 0.5, 1e-9);
  EXPECT_FLOAT_EQ(left(mix(m, 1), 0), 0.5f);
  m.setTime(id, 0.25);
  EXPECT_FLOAT_EQ(left(mix(m, 1), 0), 0.25f);
}

// The main thread starting, changing and stopping voices while another thread mixes: run under
// the sanitizers, this is where a race in the shared table would show.
TEST(Mixer, MainThreadChangesWhileAnotherThreadMixes) {
  AudioMixer m;
  auto clip = constant(0.1f, 2000);
  std::atomic<bool> done{false};
  std::thread device([&] {
    std::vector<float> out(512 * 2);
    while (!done.load()) m.mix(out.data(), 512);
  });
  std::vector<cb::VoiceId> ids;
  for (int i = 0; i < 2000; ++i) {
    ids.push_back(m.play(clip, withVolume(0.5f)));
    // The indexes i / 2 and i / 3 are never past the newest id, but they reach back to voices that
    // may have been stopped or have ended, so the mixer has to accept calls on ids that are gone.
    if (i % 3 == 0) m.setParams(ids[static_cast<std::size_t>(i / 2)], withVolume(0.2f));
    if (i % 5 == 0) m.stop(ids[static_cast<std::size_t>(i / 3)]);
    if (i % 7 == 0) m.setPaused(i % 2 == 0);
    (void)m.voices();
  }
  m.setPaused(false);
  // The other thread is still mixing here, and the list must be empty as soon as stopAll()
  // returns.
  m.stopAll();
  EXPECT_TRUE(m.voices().empty());
  // The flag must be set before the join, or the loop would never end. The check above is an
  // EXPECT, which does not return early, so the join is reached even when it fails; destroying a
  // joinable thread would end the program.
  done.store(true);
  device.join();
}

}  // namespace
