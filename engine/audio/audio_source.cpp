/*
 * Turns a source's fields into mixer voice parameters and remembers what each voice was last sent.
 * play() and playOneShot() pass through canPlay(), which also registers the source, then start a
 * voice and keep its id. From then on sync() rebuilds the parameters and sends only those that
 * differ, whether the audio system calls it or pause() and unPause() do. stopVoices() is the
 * common way out for stop, disable and destroy, and may be called repeatedly because it clears the
 * ids it has stopped.
 */
#include "engine/audio/audio_source.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"

namespace cb {

namespace {

bool sameParams(const VoiceParams& a, const VoiceParams& b) {
  return a.volume == b.volume && a.pitch == b.pitch && a.pan == b.pan && a.loop == b.loop &&
         a.paused == b.paused;
}

// NaN and infinity become silence; std::clamp alone would let a NaN through to the mixer.
float unitVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

}  // namespace

VoiceParams AudioSource::mainParams() const {
  VoiceParams p;
  // The placement gain is applied after the clamp, so it scales the limited volume: volume 1.5
  // with gain 0.5 gives 0.5, not 0.75.
  p.volume = mute ? 0.0f : unitVolume(volume) * playback_.placed.gain;
  p.pitch = pitch;
  p.pan = std::clamp(pan + playback_.placed.pan, -1.0f, 1.0f);
  p.loop = loop;
  p.paused = playback_.paused;
  return p;
}

// One-shots follow the source's mute, pitch, pan and pause but never its loop: a looping one would
// not end, and playOneShot() could not forget it. The scale has no upper limit, so volume 0.5 with
// scale 3 sends 1.5.
VoiceParams AudioSource::oneShotParams(float volumeScale) const {
  VoiceParams p = mainParams();
  p.volume *= std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 0.0f;
  p.loop = false;
  return p;
}

// Each cause is logged once per source, as its flag is never cleared; the refusal itself happens
// on every call.
bool AudioSource::canPlay(const char* what) {
  if (!isActiveAndEnabled()) {
    if (!playback_.warnedInactive)
      logWarning(std::string("AudioSource on '") + object().name + "': " + what +
                 " on an inactive source is ignored");
    playback_.warnedInactive = true;
    return false;
  }
  auto* system = AudioSystem::current();
  if (!system) {
    if (!playback_.warnedNoSystem)
      logWarning(std::string("AudioSource on '") + object().name + "': no audio system");
    playback_.warnedNoSystem = true;
    return false;
  }
  // A source enabled before the audio system existed registers on its first play.
  if (!playback_.registered) {
    system->addSource(*this);
    playback_.registered = true;
  }
  return true;
}

void AudioSource::play() {
  if (!canPlay("play")) return;
  if (!clip) {
    if (!playback_.warnedNoClip)
      logWarning("AudioSource on '" + object().name + "' has no clip to play");
    playback_.warnedNoClip = true;
    return;
  }
  AudioMixer& mixer = AudioSystem::current()->mixer();
  if (playback_.main) mixer.stop(playback_.main);
  // Cleared before mainParams() reads it, otherwise a source that was paused would start its new
  // voice paused.
  playback_.paused = false;
  playback_.mainSent = mainParams();
  // An empty clip gives id 0, which the other methods take as having no main voice.
  playback_.main = mixer.play(clip, playback_.mainSent);
}

void AudioSource::playOneShot(AudioClipPtr oneShot, float volumeScale) {
  if (!canPlay("playOneShot")) return;
  if (!oneShot) {
    if (!playback_.warnedNoClip)
      logWarning("AudioSource on '" + object().name + "': playOneShot without a clip");
    playback_.warnedNoClip = true;
    return;
  }
  AudioMixer& mixer = AudioSystem::current()->mixer();
  // Ended one-shots are forgotten here, so a source firing many never grows its list.
  std::erase_if(playback_.oneShots,
                [&](const Playback::OneShot& s) { return !mixer.isActive(s.id); });
  Playback::OneShot shot;
  shot.volumeScale = volumeScale;
  // The pause flag is included, so a one-shot fired on a paused source waits until unPause(), or
  // until play() clears the flag and the next sync sends it.
  shot.sent = oneShotParams(volumeScale);
  shot.id = mixer.play(std::move(oneShot), shot.sent);
  if (shot.id) playback_.oneShots.push_back(shot);
}

void AudioSource::stopVoices() {
  if (auto* system = AudioSystem::current()) {
    AudioMixer& mixer = system->mixer();
    if (playback_.main) mixer.stop(playback_.main);
    for (auto& s : playback_.oneShots) mixer.stop(s.id);
  }
  playback_.main = 0;
  playback_.oneShots.clear();
  playback_.paused = false;
}

void AudioSource::stop() { stopVoices(); }

void AudioSource::pause() {
  playback_.paused = true;
  // Syncing here makes the pause reach the mixer at once instead of at the end of the frame. The
  // empty placement leaves the last placed gain and pan in force.
  if (auto* system = AudioSystem::current()) sync(system->mixer(), {});
}

void AudioSource::unPause() {
  playback_.paused = false;
  if (auto* system = AudioSystem::current()) sync(system->mixer(), {});
}

bool AudioSource::isPlaying() const {
  auto* system = AudioSystem::current();
  return system && playback_.main && !playback_.paused && system->mixer().isActive(playback_.main);
}

double AudioSource::time() const {
  auto* system = AudioSystem::current();
  if (!system || !playback_.main) return 0;
  auto v = system->mixer().voice(playback_.main);
  return v ? v->time : 0;
}

void AudioSource::setTime(double seconds) {
  if (auto* system = AudioSystem::current(); system && playback_.main)
    system->mixer().setTime(playback_.main, seconds);
}

void AudioSource::sync(AudioMixer& mixer, const AudioPlacement& placement) {
  if (placement) playback_.placed = placement(*this);
  if (playback_.main) {
    VoiceParams p = mainParams();
    // mainSent must change together with each setParams(); if it went stale, a later change back
    // to the old value would look like no change and never be sent.
    if (!sameParams(p, playback_.mainSent)) {
      mixer.setParams(playback_.main, p);
      playback_.mainSent = p;
    }
  }
  for (auto& s : playback_.oneShots) {
    VoiceParams p = oneShotParams(s.volumeScale);
    if (!sameParams(p, s.sent)) {
      mixer.setParams(s.id, p);
      s.sent = p;
    }
  }
}

void AudioSource::onEnable() {
  if (auto* system = AudioSystem::current()) {
    system->addSource(*this);
    playback_.registered = true;
  }
  // The clip is tested here so that a source without one, perhaps used only for one-shots, does
  // not log a warning each time it is enabled.
  if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
  stopVoices();
  if (auto* system = AudioSystem::current(); system && playback_.registered)
    system->removeSource(*this);
  playback_.registered = false;
}

void AudioSource::onDestroy() { stopVoices(); }

void AudioSource::describe(Fields& f) {
  std::string before = clip ? clip->name() : std::string();
  std::string name = before;
  f.field("clip", name);
  // Only a changed name touches the clip, so merely reading the fields keeps the present one, even
  // if it did not come from the bank. An empty name, or any new name without an audio system,
  // leaves no clip. A voice already playing is not restarted.
  if (name != before) {
    auto* system = AudioSystem::current();
    clip = name.empty() || !system ? nullptr : system->bank().clip(name);
  }
  f.field("volume", volume);
  f.field("pitch", pitch);
  f.field("pan", pan);
  f.field("loop", loop);
  f.field("playOnAwake", playOnAwake);
  f.field("mute", mute);
}

void AudioSource::operations(Operations& ops) {
  ops.add("play", &AudioSource::play);
  ops.add("stop", &AudioSource::stop);
  ops.add("pause", &AudioSource::pause);
  ops.add("unPause", &AudioSource::unPause);
}

}  // namespace cb
