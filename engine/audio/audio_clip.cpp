#include "engine/audio/audio_clip.hpp"

#include "engine/core/log.hpp"

namespace cb {

AudioClip::AudioClip(std::string name, int channels, std::vector<float> samples, bool seamless)
    : name_(std::move(name)),
      channels_(channels),
      samples_(std::move(samples)),
      seamless_(seamless) {
  if (channels_ != 1 && channels_ != 2) {
    logWarning("audio clip '" + name_ + "' has " + std::to_string(channels_) +
               " channels; played as mono");
    channels_ = 1;
  }
  if (samples_.size() % static_cast<std::size_t>(channels_) != 0) samples_.pop_back();
  frames_ = samples_.size() / static_cast<std::size_t>(channels_);
}

std::shared_ptr<const AudioClip> AudioClip::make(std::string name, int channels,
                                                 std::vector<float> samples, bool seamless) {
  return std::make_shared<const AudioClip>(std::move(name), channels, std::move(samples), seamless);
}

}  // namespace cb
