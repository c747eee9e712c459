#pragma once
// A clip: mono or stereo samples at the mixer's rate, shared by every voice that plays it.
// Clips are immutable once made, so the mixing thread reads them without a lock.
//
// Samples are held as 16-bit steps, half the bytes of floats: 32768 steps to the clip's scale, 1
// for a clip within -1..1 (or the power of two above its loudest sample). A step is what the
// 16-bit output tells apart, and each sample lies within half a step of what it was made as (the
// top step, at the scale itself, is held one step lower). Halves, quarters... are held exactly.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cb {

class AudioClip {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr float kSteps = 32768.0f;  // 16-bit steps to the scale

  // `samples` is interleaved when `channels` is 2. A channel count other than 1 or 2 is taken as
  // mono (with a log line), so a misbuilt clip still plays. A sample that is not a number is
  // held as silence.
  AudioClip(std::string name, int channels, const std::vector<float>& samples,
            bool seamless = false);
  // Already held as steps of `stepSize` (a clip read back from where it was kept).
  AudioClip(std::string name, int channels, std::vector<std::int16_t> steps, float stepSize,
            bool seamless);

  static std::shared_ptr<const AudioClip> make(std::string name, int channels,
                                               const std::vector<float>& samples,
                                               bool seamless = false);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  std::size_t frames() const { return frames_; }
  double length() const { return static_cast<double>(frames_) / kSampleRate; }
  // Made to loop: its last frame runs on into its first without a step.
  bool seamless() const { return seamless_; }
  // The samples as held, interleaved; each is steps()[i] * stepSize().
  const std::vector<std::int16_t>& steps() const { return steps_; }
  float stepSize() const { return step_; }
  // A copy of all samples as floats (tools and checks; the mixer reads steps()).
  std::vector<float> samples() const;
  float sample(std::size_t frame, int channel) const {
    return step_ *
           steps_[frame * static_cast<std::size_t>(channels_) + (channels_ == 2 ? channel : 0)];
  }

 private:
  void setChannels(int channels);

  std::string name_;
  int channels_;
  std::vector<std::int16_t> steps_;
  float step_;
  std::size_t frames_;
  bool seamless_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace cb
