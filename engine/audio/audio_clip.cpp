/*
 * Converts float samples to 16-bit steps with one step size for the whole clip, or takes over
 * steps already made. Both constructors finish in setChannels(), which settles the channel count,
 * trims the data to whole frames and sets frames_, so steps_ must be filled before it is called.
 */
#include "engine/audio/audio_clip.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"

namespace cb {

AudioClip::AudioClip(std::string name, int channels, const std::vector<float>& samples,
                     bool seamless)
    : name_(std::move(name)), channels_(channels), seamless_(seamless) {
  float peak = 1.0f;
  for (float s : samples)
    if (std::isfinite(s)) peak = std::max(peak, std::fabs(s));
  // Doubles until the peak fits: a peak of 1.5 gives scale 2 and a step of 2/32768. Doubling ends
  // at 2^20 at the latest, and samples beyond that are clamped.
  float scale = 1.0f;
  while (scale < peak && scale < 1e6f) scale *= 2;
  step_ = scale / kSteps;
  steps_.resize(samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const float s = std::isfinite(samples[i]) ? samples[i] / step_ : 0.0f;
    // The range is asymmetric, as 16-bit integers are: at scale 1 a sample of 1.0 would be step
    // 32768 and is held as 32767, while -1.0 fits exactly.
    steps_[i] = static_cast<std::int16_t>(std::lround(std::clamp(s, -kSteps, kSteps - 1)));
  }
  setChannels(channels);
}

AudioClip::AudioClip(std::string name, int channels, std::vector<std::int16_t> steps,
                     float stepSize, bool seamless)
    : name_(std::move(name)),
      channels_(channels),
      steps_(std::move(steps)),
      step_(std::isfinite(stepSize) && stepSize > 0 ? stepSize : 1.0f / kSteps),
      seamless_(seamless) {
  setChannels(channels);
}

void AudioClip::setChannels(int channels) {
  if (channels != 1 && channels != 2) {
    logWarning("audio clip '" + name_ + "' has " + std::to_string(channels) +
               " channels; played as mono");
    channels_ = 1;
  }
  // A stereo clip with an odd sample count loses its last sample, so that each frame has both
  // channels.
  if (steps_.size() % static_cast<std::size_t>(channels_) != 0) steps_.pop_back();
  steps_.shrink_to_fit();
  frames_ = steps_.size() / static_cast<std::size_t>(channels_);
}

std::vector<float> AudioClip::samples() const {
  std::vector<float> out(steps_.size());
  for (std::size_t i = 0; i < steps_.size(); ++i) out[i] = step_ * steps_[i];
  return out;
}

std::shared_ptr<const AudioClip> AudioClip::make(std::string name, int channels,
                                                 const std::vector<float>& samples,
                                                 bool seamless) {
  return std::make_shared<const AudioClip>(std::move(name), channels, samples, seamless);
}

}  // namespace cb
