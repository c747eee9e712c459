#pragma once
// The building blocks of the sound bank's recipes: wavetable oscillators, envelopes, seeded
// noise, filters, a small reverb, and a buffer that renders loops circularly — a note or a reverb
// tail running past the end of a loop comes back in at its start, so loops join without a step.
// Content, not gameplay: each recipe seeds its own noise, so every run makes the same sounds.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"

namespace cb::synth {

inline constexpr int kRate = AudioClip::kSampleRate;
inline constexpr double kPi = 3.14159265358979323846;

inline std::size_t frames(double seconds) {
  return seconds > 0 ? static_cast<std::size_t>(seconds * kRate + 0.5) : 0;
}
inline double midiHz(double note) { return 440.0 * std::exp2((note - 69.0) / 12.0); }

// One cycle of a band-limited waveform, read with linear interpolation; phase in cycles.
class Wavetable {
 public:
  static constexpr int kSize = 4096;
  // harmonics[k] is the amplitude of harmonic k + 1; the table is scaled to a peak of 1.
  explicit Wavetable(const std::vector<float>& harmonics);
  float at(double phase) const {
    // Truncation and a correction instead of floor(), which is a library call on the base x86-64.
    double f = phase - static_cast<double>(static_cast<std::int64_t>(phase));
    if (f < 0) f += 1;
    double p = f * kSize;
    auto i = static_cast<int>(p);
    float t = static_cast<float>(p - i);
    return table_[static_cast<std::size_t>(i)] +
           (table_[static_cast<std::size_t>(i) + 1] - table_[static_cast<std::size_t>(i)]) * t;
  }

  // Phase as a fixed-point fraction of a cycle (2^32 is one cycle): the fast path of the
  // instruments, which step a Phase each frame.
  float at(std::uint32_t phase) const {
    const std::uint32_t i = phase >> 20;
    const float t = static_cast<float>(phase & 0xfffffu) * (1.0f / 1048576.0f);
    return table_[i] + (table_[i + 1] - table_[i]) * t;
  }

  static const Wavetable& sine();
  // A soft saw: ten harmonics falling faster than a true saw's, for pads and the horn.
  static const Wavetable& warm();
  // Odd harmonics only, quickly falling: a rounded square, for leads.
  static const Wavetable& hollow();
  // Fundamental with a little second and third: a flute-like or round-bass tone.
  static const Wavetable& round();

 private:
  std::vector<float> table_;
};

inline float sine(double phase) { return Wavetable::sine().at(phase); }

static_assert(Wavetable::kSize == 1 << 12,
              "Wavetable::at(uint32_t) takes the top 12 bits as the index");

// A fixed-point phase accumulator; wraps at a cycle by integer overflow.
class Phase {
 public:
  static std::uint32_t cycles(double c) {
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(std::llround(c * 4294967296.0)));
  }
  static std::uint32_t stepOf(double hz) { return cycles(hz / kRate); }
  explicit Phase(double hz = 0, double startCycles = 0)
      : value_(cycles(startCycles)), step_(stepOf(hz)) {}
  std::uint32_t value() const { return value_; }
  // The phase now, then one frame on.
  std::uint32_t next() {
    const std::uint32_t v = value_;
    value_ += step_;
    return v;
  }
  // One frame on at a rate of `ratio` times the set frequency (vibrato, bends).
  std::uint32_t next(float ratio) {
    const std::uint32_t v = value_;
    value_ += static_cast<std::uint32_t>(static_cast<float>(step_) * ratio);
    return v;
  }

 private:
  std::uint32_t value_;
  std::uint32_t step_;
};

// A modulation (in cycles) added to a fixed-point phase, for FM.
inline std::uint32_t offset(std::uint32_t phase, float cyclesOffset) {
  return phase +
         static_cast<std::uint32_t>(static_cast<std::int64_t>(cyclesOffset * 4294967296.0f));
}

class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
  std::uint32_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  float uniform() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }  // [0, 1)
  float white() { return uniform() * 2.0f - 1.0f; }
  float range(float a, float b) { return a + (b - a) * uniform(); }

 private:
  std::uint32_t state_;
};

class OnePole {
 public:
  void setCutoff(double hz) { a_ = static_cast<float>(1.0 - std::exp(-2.0 * kPi * hz / kRate)); }
  float lowpass(float x) { return z_ += a_ * (x - z_); }
  float highpass(float x) { return x - lowpass(x); }

 private:
  float a_ = 1, z_ = 0;
};

// State-variable filter (trapezoidal integration): stays stable while its cutoff sweeps.
class Svf {
 public:
  struct Out {
    float low, band, high;
  };
  void set(double hz, double q);
  Out process(float x) {
    float v3 = x - ic2_;
    float v1 = a1_ * ic1_ + a2_ * v3;
    float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    return {v2, v1, x - k_ * v1 - v2};
  }

 private:
  float a1_ = 0, a2_ = 0, a3_ = 0, k_ = 1, ic1_ = 0, ic2_ = 0;
};

// 0 → 1 over `attack`, down to `sustain` over `decay`, held until `gate`, then to 0 over `release`.
float adsr(double t, double attack, double decay, float sustain, double gate, double release);
inline float expDecay(double t, double tau) {
  return t < 0 ? 0.0f : static_cast<float>(std::exp(-t / tau));
}
// exp(-t / tau) stepped one frame at a time, without an exp per sample.
class Decay {
 public:
  explicit Decay(double tau) : k_(static_cast<float>(std::exp(-1.0 / (tau * kRate)))) {}
  float next() {
    float v = v_;
    v_ *= k_;
    return v;
  }

 private:
  float v_ = 1, k_;
};
// 0 → 1 smoothly over [0, 1].
inline float smooth(double x) {
  x = x < 0 ? 0 : (x > 1 ? 1 : x);
  return static_cast<float>(x * x * (3 - 2 * x));
}
// Equal-power pan: -1 left … 1 right.
inline void panGains(float pan, float& l, float& r) {
  double a = (static_cast<double>(pan) + 1) * kPi / 4;
  l = static_cast<float>(std::cos(a));
  r = static_cast<float>(std::sin(a));
}

// Interleaved frames. A loop buffer wraps writes past its end onto its start; a one-shot buffer
// drops them.
class Buffer {
 public:
  Buffer(int channels, std::size_t frames, bool loop)
      : channels_(channels),
        frames_(frames),
        loop_(loop),
        data_(frames * static_cast<std::size_t>(channels), 0.0f) {}

  int channels() const { return channels_; }
  std::size_t frames() const { return frames_; }
  bool loop() const { return loop_; }
  std::vector<float>& data() { return data_; }
  const std::vector<float>& data() const { return data_; }
  float& at(std::size_t frame, int channel) {
    return data_[frame * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(channel)];
  }

  void add(std::size_t frame, int channel, float v) {
    if (frame >= frames_) {
      if (!loop_ || frames_ == 0) return;
      frame %= frames_;
    }
    data_[frame * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(channel)] += v;
  }
  // Mono buffers take the sum of both sides.
  void addStereo(std::size_t frame, float l, float r) {
    if (channels_ == 1) {
      add(frame, 0, 0.5f * (l + r));
    } else {
      add(frame, 0, l);
      add(frame, 1, r);
    }
  }
  void mixIn(const Buffer& other, float gain);

 private:
  int channels_;
  std::size_t frames_;
  bool loop_;
  std::vector<float> data_;
};

// Runs `filter(sample, channel)` over every sample in place. A loop buffer is run twice and the
// second pass kept, so the filter's state at the end meets the start: the loop stays seamless.
template <class F>
void filterInPlace(Buffer& b, F&& filter) {
  const int passes = b.loop() ? 2 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const bool keep = pass == passes - 1;
    for (std::size_t i = 0; i < b.frames(); ++i)
      for (int c = 0; c < b.channels(); ++c) {
        float y = filter(b.at(i, c), c);
        if (keep) b.at(i, c) = y;
      }
  }
}

void lowpass(Buffer& b, double hz);
void highpass(Buffer& b, double hz);
// Takes the DC out: a loop loses its mean, a one-shot the rumble below 20 Hz as well.
void removeDc(Buffer& b);
// A small room: four combs and two all-passes a side (after Schroeder). `wet` is the share of the
// reverberated signal mixed back in.
void reverb(Buffer& b, float wet, float room = 0.8f, float damp = 0.35f);
// The reverberated signal alone, at the room's own level.
Buffer reverbed(const Buffer& b, float room = 0.8f, float damp = 0.35f);
float rmsOf(const Buffer& b);
// Scales to `peak` (nothing when silent).
void normalize(Buffer& b, float peak);
// Short fades at a one-shot's ends, so it starts and ends at silence.
void fadeEdges(Buffer& b, double inSeconds, double outSeconds);
float peakOf(const Buffer& b);

AudioClipPtr toClip(std::string name, Buffer&& b);

}  // namespace cb::synth
