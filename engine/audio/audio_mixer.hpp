#pragma once
// Our float mixer: every playing voice summed into interleaved stereo at 48 kHz, then a peak
// limiter so a pile of sounds never turns harsh.
//
// Threads: the main thread starts, changes and stops voices and asks what plays; one mixing thread
// (the device callback, or the frame loop when headless) calls mix(). They share the voice table
// under one mutex that either side holds only to copy state in or out — the mixing itself runs
// on the mixing thread's own copy, so the main thread never waits for a mix.
//
// Clicks are kept out: a stopped voice fades over kFadeFrames, volume and pan changes ramp over
// kRampFrames, and a global pause fades the output out (resume fades it in) over kFadeFrames.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/audio/voice.hpp"

namespace cb {

class AudioMixer {
 public:
  static constexpr int kSampleRate = AudioClip::kSampleRate;
  static constexpr int kChannels = 2;
  static constexpr int kFadeFrames = 240;  // 5 ms
  static constexpr int kRampFrames = 256;
  static constexpr float kMaxPitch = 8;
  // Output peaks above this are turned down by the limiter (about -1 dBFS).
  static constexpr float kLimitThreshold = 0.89f;

  AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // ---- main thread
  // Starts `clip` `startTime` seconds in. 0 (and nothing plays) for an empty clip.
  VoiceId play(AudioClipPtr clip, const VoiceParams& params = {}, double startTime = 0);
  // The voice is gone from every query at once; its sound fades out over the next 5 ms.
  void stop(VoiceId id);
  void stopAll();
  void setParams(VoiceId id, const VoiceParams& params);
  void setTime(VoiceId id, double seconds);
  // Started, not stopped and not ended; a paused voice still counts.
  bool isActive(VoiceId id) const;
  std::optional<VoiceInfo> voice(VoiceId id) const;
  // Every active voice, oldest first.
  std::vector<VoiceInfo> voices() const;

  // While paused the output is silence and no voice advances (after a 5 ms fade of the first
  // block).
  void setPaused(bool paused) { paused_.store(paused); }
  bool paused() const { return paused_.load(); }
  void setMasterVolume(float volume);
  float masterVolume() const { return master_.load(); }

  // ---- the mixing thread
  // Overwrites `frames` interleaved stereo frames of `out`.
  void mix(float* out, int frames);
  // Mixes `seconds` of output into a scratch buffer: the headless clock. Fractions of a frame
  // carry over to the next call.
  void advance(double seconds);
  // Frames mixed while not paused: the mixer's clock.
  std::uint64_t mixedFrames() const { return mixedFrames_.load(); }
  // The largest sample of the last mix, after the limiter.
  float lastPeak() const { return lastPeak_.load(); }

 private:
  struct Voice {
    VoiceId id = 0;
    AudioClipPtr clip;
    VoiceParams params;
    double position = 0;     // frames into the clip
    std::uint32_t seek = 0;  // bumped when the main thread moves the position
    float gainL = 0, gainR = 0;
    bool gainSet = false;  // the first block starts at the target gain, not from 0
    bool stopping = false;
    int fadeLeft = kFadeFrames;
    bool ended = false;
  };

  void render(Voice& v, float* out, int frames) const;
  void limit(float* out, int frames);
  void writeBack();

  mutable std::mutex mutex_;
  std::vector<Voice> voices_;  // shared, ordered by id
  VoiceId nextId_ = 1;

  // The mixing thread's own.
  std::vector<Voice> work_;
  std::vector<float> scratch_;
  double advanceCarry_ = 0;
  float limiterGain_ = 1;
  float appliedMaster_ = 1;
  bool outputPaused_ = false;

  std::atomic<bool> paused_{false};
  std::atomic<float> master_{1};
  std::atomic<std::uint64_t> mixedFrames_{0};
  std::atomic<float> lastPeak_{0};
};

}  // namespace cb
