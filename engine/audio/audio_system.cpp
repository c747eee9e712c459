/*
 * Ties sources, mixer and output together once a frame, and publishes the newest system through a
 * process-wide pointer. Sources are held as Refs, so one that has gone reads as empty and is
 * dropped instead of being called.
 */
#include "engine/audio/audio_system.hpp"

#include <algorithm>

#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"

namespace cb {

namespace {
AudioSystem* gCurrent = nullptr;
}

AudioSystem* AudioSystem::current() { return gCurrent; }

AudioSystem::AudioSystem(std::unique_ptr<AudioOutput> output)
    : mixer_(std::make_unique<AudioMixer>()), output_(std::move(output)) {
  if (!output_) output_ = std::make_unique<NullAudioOutput>();
  // The mixer must be complete by now, because a device output may begin pulling from its own
  // thread at once.
  output_->start(*mixer_);
  gCurrent = this;
}

AudioSystem::~AudioSystem() {
  // The device stops pulling before the mixer goes.
  output_.reset();
  // If a newer system has taken over, destroying this one must leave the pointer alone.
  if (gCurrent == this) gCurrent = nullptr;
}

std::vector<VoiceInfo> AudioSystem::playingVoices() const {
  auto all = mixer_->voices();
  std::erase_if(all, [](const VoiceInfo& v) { return v.params.paused; });
  return all;
}

bool AudioSystem::isClipPlaying(std::string_view clipName) const {
  auto all = playingVoices();
  return std::any_of(all.begin(), all.end(),
                     [&](const VoiceInfo& v) { return v.clip->name() == clipName; });
}

void AudioSystem::addSource(AudioSource& source) {
  Ref<AudioSource> ref(&source);
  // Enabling and the first play may both register a source; a second entry would sync it twice a
  // frame.
  if (std::find(sources_.begin(), sources_.end(), ref) == sources_.end()) sources_.push_back(ref);
}

void AudioSystem::removeSource(AudioSource& source) {
  std::erase_if(sources_, [&](const Ref<AudioSource>& r) { return !r || r.get() == &source; });
}

void AudioSystem::syncSources() {
  std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r; });
  // By index: a placement function may enable another source, which appends.
  for (std::size_t i = 0; i < sources_.size(); ++i)
    if (auto* s = sources_[i].get()) s->sync(*mixer_, placement_);
}

void AudioSystem::animateRealTime(double realDt) {
  // Syncing comes first so that a headless mix already uses this frame's volumes, pans and pauses.
  syncSources();
  if (headless()) mixer_->advance(realDt);
}

}  // namespace cb
