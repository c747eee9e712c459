#pragma once
// A clip: mono or stereo float samples at the mixer's rate, shared by every voice that plays it.
// Clips are immutable once made, so the mixing thread reads them without a lock.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace cb {

class AudioClip {
 public:
  static constexpr int kSampleRate = 48000;

  // `samples` is interleaved when `channels` is 2. A channel count other than 1 or 2 is taken as
  // mono (with a log line), so a misbuilt clip still plays.
  AudioClip(std::string name, int channels, std::vector<float> samples, bool seamless = false);

  static std::shared_ptr<const AudioClip> make(std::string name, int channels,
                                               std::vector<float> samples, bool seamless = false);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  std::size_t frames() const { return frames_; }
  double length() const { return static_cast<double>(frames_) / kSampleRate; }
  // Made to loop: its last frame runs on into its first without a step.
  bool seamless() const { return seamless_; }
  const std::vector<float>& samples() const { return samples_; }
  float sample(std::size_t frame, int channel) const {
    return samples_[frame * static_cast<std::size_t>(channels_) + (channels_ == 2 ? channel : 0)];
  }

 private:
  std::string name_;
  int channels_;
  std::vector<float> samples_;
  std::size_t frames_;
  bool seamless_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace cb
