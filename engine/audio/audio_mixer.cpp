/*
 * Mixes the playing voices into interleaved stereo, with a main thread that controls voices and a
 * mixing thread that renders them. Control calls change voices_ under the mutex. Each mix() copies
 * that table to work_, renders the copy without the lock, applies master volume, limiter and pause
 * fades, and then writeBack() merges the progress into voices_ and drops ended voices. Positions,
 * gains and fade counters thus carry over from block to block.
 */
#include "engine/audio/audio_mixer.hpp"

#include <algorithm>
#include <cmath>

namespace cb {

namespace {

// A stopped or ended voice stays in the table only until the mixing thread has faded it out.
template <class V>
auto findVoice(V& voices, VoiceId id) {
  // The binary search relies on voices_ being sorted by id: play() appends rising ids and the
  // erase in writeBack() keeps the order.
  auto it = std::lower_bound(voices.begin(), voices.end(), id,
                             [](const auto& v, VoiceId i) { return v.id < i; });
  return (it != voices.end() && it->id == id) ? &*it : nullptr;
}

// Turns seconds into a frame position inside the clip, which must not be empty. For a clip of
// 48000 frames, 1.25 s becomes frame 12000 when looping and 47999, the last frame, when not.
// Negative or non-finite times start at 0.
double startPosition(const AudioClip& clip, double seconds, bool loop) {
  double frames = static_cast<double>(clip.frames());
  double pos = std::isfinite(seconds) ? seconds * AudioClip::kSampleRate : 0;
  if (pos < 0) pos = 0;
  if (pos >= frames) pos = loop ? std::fmod(pos, frames) : frames - 1;
  return pos;
}

// The release of the limiter: it lets the gain back up with a 100 ms time constant.
const float kLimiterRelease = 1.0f - std::exp(-1.0f / (0.1f * AudioMixer::kSampleRate));

}  // namespace

AudioMixer::AudioMixer() {
  // Room for 64 voices up front, so that up to that number neither appending nor the copy in mix()
  // has to allocate table storage.
  voices_.reserve(64);
  work_.reserve(64);
}

// ---------------------------------------------------------------- main thread

VoiceId AudioMixer::play(AudioClipPtr clip, const VoiceParams& params, double startTime) {
  // Returns 0 when there is nothing to play. Refusing empty clips here also keeps the later wrap
  // by frame count from dividing by zero.
  if (!clip || clip->frames() == 0) return 0;
  Voice v;
  v.position = startPosition(*clip, startTime, params.loop);
  v.clip = std::move(clip);
  v.params = params;
  std::lock_guard lock(mutex_);
  // The id is taken under the same lock as the append, so ids enter the table in rising order.
  v.id = nextId_++;
  voices_.push_back(std::move(v));
  return voices_.back().id;
}

void AudioMixer::stop(VoiceId id) {
  std::lock_guard lock(mutex_);
  // Only marks the voice. render() fades it out over the following blocks, since cutting it off
  // here would click.
  if (auto* v = findVoice(voices_, id)) v->stopping = true;
}

void AudioMixer::stopAll() {
  std::lock_guard lock(mutex_);
  for (auto& v : voices_) v.stopping = true;
}

void AudioMixer::setParams(VoiceId id, const VoiceParams& params) {
  std::lock_guard lock(mutex_);
  if (auto* v = findVoice(voices_, id); v && !v->stopping) v->params = params;
}

void AudioMixer::setTime(VoiceId id, double seconds) {
  std::lock_guard lock(mutex_);
  if (auto* v = findVoice(voices_, id); v && !v->stopping) {
    v->position = startPosition(*v->clip, seconds, v->params.loop);
    // Tells writeBack() that a block being mixed right now started from the old position, so its
    // result must not overwrite this one.
    ++v->seek;
  }
}

bool AudioMixer::isActive(VoiceId id) const {
  std::lock_guard lock(mutex_);
  auto* v = findVoice(voices_, id);
  return v && !v->stopping && !v->ended;
}

std::optional<VoiceInfo> AudioMixer::voice(VoiceId id) const {
  std::lock_guard lock(mutex_);
  auto* v = findVoice(voices_, id);
  if (!v || v->stopping || v->ended) return std::nullopt;
  return VoiceInfo{v->id, v->clip, v->params, v->position / kSampleRate};
}

std::vector<VoiceInfo> AudioMixer::voices() const {
  std::vector<VoiceInfo> out;
  std::lock_guard lock(mutex_);
  out.reserve(voices_.size());
  for (auto& v : voices_)
    if (!v.stopping && !v.ended) out.push_back({v.id, v.clip, v.params, v.position / kSampleRate});
  return out;
}

void AudioMixer::setMasterVolume(float volume) {
  master_.store(std::isfinite(volume) ? std::max(0.0f, volume) : 1.0f);
}

// ---------------------------------------------------------------- mixing thread

void AudioMixer::mix(float* out, int frames) {
  if (frames <= 0) return;
  const std::size_t n = static_cast<std::size_t>(frames) * kChannels;
  std::fill(out, out + n, 0.0f);
  const bool wantPaused = paused_.load();
  // Silence is returned at once only after an earlier block has faded out; the first block after a
  // pause request still renders in order to make that fade.
  if (wantPaused && outputPaused_) {
    lastPeak_.store(0);
    return;
  }

  {
    std::lock_guard lock(mutex_);
    // The lock is held just for the copy, so control calls don't wait for rendering. The copied
    // clip pointers keep the samples alive meanwhile.
    work_ = voices_;
  }
  for (auto& v : work_)
    if (!v.params.paused && !v.ended) render(v, out, frames);

  // A slider dragging the master volume would step every block; ramp it like a voice's gain.
  const float master = master_.load();
  if (master != 1.0f || appliedMaster_ != 1.0f) {
    // A block shorter than the ramp completes it within its own length, so the gain has reached
    // its target when the block ends.
    const int ramp = std::min(frames, kRampFrames);
    const float step = (master - appliedMaster_) / static_cast<float>(ramp);
    for (int i = 0; i < frames; ++i) {
      const float g = i < ramp ? appliedMaster_ + step * static_cast<float>(i + 1) : master;
      out[2 * i] *= g;
      out[2 * i + 1] *= g;
    }
    appliedMaster_ = master;
  }
  limit(out, frames);

  const int fade = std::min(frames, kFadeFrames);
  if (wantPaused) {
    // The positions are not written back, so the pause holds every voice where it was before this
    // block; what this block rendered is only the fade-out tail.
    for (int i = 0; i < frames; ++i) {
      float g = i < fade ? 1.0f - static_cast<float>(i + 1) / static_cast<float>(fade) : 0.0f;
      out[2 * i] *= g;
      out[2 * i + 1] *= g;
    }
    outputPaused_ = true;
  } else {
    if (outputPaused_) {
      for (int i = 0; i < fade; ++i) {
        float g = static_cast<float>(i + 1) / static_cast<float>(fade);
        out[2 * i] *= g;
        out[2 * i + 1] *= g;
      }
      outputPaused_ = false;
    }
    // Must follow rendering and happen only for blocks that are not pausing, since it is what
    // moves the voices forward.
    writeBack();
    mixedFrames_.fetch_add(static_cast<std::uint64_t>(frames));
  }

  // Measured last, so it reports the level after limiter and fades.
  float peak = 0;
  for (std::size_t i = 0; i < n; ++i) peak = std::max(peak, std::fabs(out[i]));
  lastPeak_.store(peak);
}

// Adds one voice to the block, which must already be cleared or hold other voices. It changes only
// the working copy: position, gains, fade counter and ended flag reach the shared voice through
// writeBack().
void AudioMixer::render(Voice& v, float* out, int frames) const {
  const AudioClip& clip = *v.clip;
  const std::size_t count = clip.frames();
  const double end = static_cast<double>(count);
  const std::int16_t* s = clip.steps().data();
  const float unit = clip.stepSize();
  const bool stereo = clip.channels() == 2;
  const bool loop = v.params.loop;

  const float volume = std::isfinite(v.params.volume) ? std::max(0.0f, v.params.volume) : 0.0f;
  const float pan = std::isfinite(v.params.pan) ? std::clamp(v.params.pan, -1.0f, 1.0f) : 0.0f;
  // Panning lowers the far side and leaves the near side alone: pan 0.5 at volume 1 gives 0.5 left
  // and 1 right.
  const float targetL = volume * (pan > 0 ? 1 - pan : 1);
  const float targetR = volume * (pan < 0 ? 1 + pan : 1);
  // A new voice starts at its full gain; ramping from zero would soften its attack.
  if (!v.gainSet) {
    v.gainL = targetL;
    v.gainR = targetR;
    v.gainSet = true;
  }
  // Source frames advanced per output frame. A pitch of 0 holds the position, and negative pitch
  // is treated as 0, so playback never runs backwards.
  const double step =
      std::isfinite(v.params.pitch)
          ? std::clamp(static_cast<double>(v.params.pitch), 0.0, static_cast<double>(kMaxPitch))
          : 1.0;
  const int ramp = std::min(frames, kRampFrames);
  const float dl = (targetL - v.gainL) / static_cast<float>(ramp);
  const float dr = (targetR - v.gainR) / static_cast<float>(ramp);
  float gl = v.gainL, gr = v.gainR;

  double pos = v.position;
  if (pos >= end) {
    if (!loop) {
      v.ended = true;
      return;
    }
    pos = std::fmod(pos, end);
  }
  for (int i = 0; i < frames; ++i) {
    if (i < ramp) {
      gl += dl;
      gr += dr;
      // Sets the exact target at the end of the ramp, so rounding from the repeated additions does
      // not build up.
      if (i == ramp - 1) gl = targetL, gr = targetR;
    }
    float fade = 1.0f;
    if (v.stopping) {
      // fadeLeft counts down across blocks, so a fade longer than one block continues where the
      // last one left off.
      if (v.fadeLeft <= 0) {
        v.ended = true;
        break;
      }
      fade = static_cast<float>(v.fadeLeft) / kFadeFrames;
      --v.fadeLeft;
    }
    // Linear interpolation between neighbouring frames: position 10.25 takes three quarters of
    // frame 10 and one quarter of frame 11.
    const auto i0 = static_cast<std::size_t>(pos);
    const float t = static_cast<float>(pos - static_cast<double>(i0));
    std::size_t i1 = i0 + 1;
    bool hasNext = i1 < count;
    // A looping clip blends its last frame into its first; a clip played once blends it into
    // silence.
    if (!hasNext && loop) i1 = 0, hasNext = true;
    float l, r;
    if (stereo) {
      const float a0 = s[2 * i0], a1 = s[2 * i0 + 1];
      const float b0 = hasNext ? s[2 * i1] : 0.0f, b1 = hasNext ? s[2 * i1 + 1] : 0.0f;
      l = a0 + (b0 - a0) * t;
      r = a1 + (b1 - a1) * t;
    } else {
      const float a = s[i0], b = hasNext ? s[i1] : 0.0f;
      l = r = a + (b - a) * t;
    }
    // Samples are still in 16-bit steps here, and unit brings them to the clip's float scale.
    const float k = unit * fade;
    out[2 * i] += l * gl * k;
    out[2 * i + 1] += r * gr * k;
    pos += step;
    if (pos >= end) {
      if (!loop) {
        v.ended = true;
        break;
      }
      // A remainder rather than one subtraction, because with a very short clip a single step can
      // pass the end more than once.
      pos = std::fmod(pos, end);
    }
  }
  v.position = pos;
  v.gainL = gl;
  v.gainR = gr;
}

// Lowers the gain at once when a frame would exceed the threshold, then lets it creep back towards
// 1. A frame peaking at twice the threshold halves the gain, and the next frames start from just
// above that half. Both channels share the gain, which keeps the stereo balance, and it carries
// over between blocks. Non-finite samples are silenced first, as they would spoil the gain for
// later frames.
void AudioMixer::limit(float* out, int frames) {
  float g = limiterGain_;
  for (int i = 0; i < frames; ++i) {
    float& l = out[2 * i];
    float& r = out[2 * i + 1];
    if (!std::isfinite(l)) l = 0;
    if (!std::isfinite(r)) r = 0;
    const float p = std::max(std::fabs(l), std::fabs(r));
    if (p * g > kLimitThreshold) g = kLimitThreshold / p;
    l *= g;
    r *= g;
    g += (1.0f - g) * kLimiterRelease;
  }
  limiterGain_ = g;
}

// Params and the stopping flag are not copied back, because the main thread may have changed them
// during the mix.
void AudioMixer::writeBack() {
  std::lock_guard lock(mutex_);
  // Both tables are ordered by id; voices started during the mix are only in the shared one.
  std::size_t j = 0;
  for (auto& shared : voices_) {
    while (j < work_.size() && work_[j].id < shared.id) ++j;
    // The ids left in the shared table are higher than those mixed, so these voices began after
    // the copy and have no progress to merge.
    if (j == work_.size()) break;
    const Voice& w = work_[j];
    if (w.id != shared.id) continue;
    // A finished fade-out ends the voice for good. Otherwise position and end count only if no
    // seek came in between, so a voice that ran out while being moved plays on from its new
    // position.
    if (w.stopping && w.ended) {
      shared.ended = true;
    } else if (shared.seek == w.seek) {
      shared.position = w.position;
      shared.ended = w.ended;
    }
    if (w.stopping) shared.fadeLeft = w.fadeLeft;
    shared.gainL = w.gainL;
    shared.gainR = w.gainR;
    shared.gainSet = w.gainSet;
  }
  std::erase_if(voices_, [](const Voice& v) { return v.ended; });
  // Clips of finished voices are released here rather than in the next mix's copy.
  work_.clear();
}

// Moves playback forward by a span of time without an output, by mixing into a scratch buffer that
// is then ignored. Voices ramp, fade and end just as they do in mix() calls for real output.
void AudioMixer::advance(double seconds) {
  // Written as a negation so that NaN is turned away too.
  if (!(seconds > 0)) return;
  constexpr int kChunk = 1024;
  const double frames = seconds * kSampleRate + advanceCarry_;
  // The slack keeps 1/60 s at exactly 800 frames despite rounding.
  auto whole = static_cast<std::int64_t>(std::floor(frames + 1e-6));
  // Fractions of a frame are kept for the next call: three calls of 0.48 frames mix 0, 0 and 1
  // frame and carry 0.44. The carry can fall slightly below zero when the slack rounds up, and the
  // next call makes up for it.
  advanceCarry_ = frames - static_cast<double>(whole);
  scratch_.resize(static_cast<std::size_t>(kChunk) * kChannels);
  while (whole > 0) {
    const int n = static_cast<int>(std::min<std::int64_t>(whole, kChunk));
    mix(scratch_.data(), n);
    whole -= n;
  }
}

}  // namespace cb
