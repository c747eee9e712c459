/*
 * Builds the wavetables, filter coefficients, envelope and whole-buffer effects that shape a
 * Buffer before toClip() turns it into an AudioClip. The effects change the interleaved samples in
 * place, except reverbed(), which returns a new buffer for reverb() to level and mix back. Loop
 * buffers are treated differently in the one-pole filters, removeDc() and the reverb, so that
 * their end still meets their start. Filter state exists for two channels, so buffers must be mono
 * or stereo.
 */
#include "engine/audio/synth.hpp"

#include <algorithm>
#include <array>

namespace cb::synth {

Wavetable::Wavetable(const std::vector<float>& harmonics) : table_(kSize + 1, 0.0f) {
  for (int i = 0; i < kSize; ++i) {
    double x = 0;
    for (std::size_t k = 0; k < harmonics.size(); ++k)
      x += harmonics[k] * std::sin(2 * kPi * static_cast<double>(k + 1) * i / kSize);
    table_[static_cast<std::size_t>(i)] = static_cast<float>(x);
  }
  float peak = 0;
  for (float v : table_) peak = std::max(peak, std::fabs(v));
  if (peak > 0)
    for (float& v : table_) v /= peak;
  // The extra last entry repeats the first, so at() can read index i + 1 at i = 4095 without
  // wrapping.
  table_[kSize] = table_[0];
}

// A function-local static is built once even if several threads get here together, as recipes run
// on workers can.
const Wavetable& Wavetable::sine() {
  static const Wavetable t({1.0f});
  return t;
}

const Wavetable& Wavetable::warm() {
  static const Wavetable t = [] {
    std::vector<float> h;
    for (int k = 1; k <= 10; ++k) h.push_back(static_cast<float>(1.0 / std::pow(k, 1.4)));
    return Wavetable(h);
  }();
  return t;
}

const Wavetable& Wavetable::hollow() {
  static const Wavetable t({1.0f, 0.0f, 0.22f, 0.0f, 0.07f, 0.0f, 0.025f});
  return t;
}

const Wavetable& Wavetable::round() {
  static const Wavetable t({1.0f, 0.35f, 0.12f, 0.04f});
  return t;
}

void Svf::set(double hz, double q) {
  // Keeps the tan() argument at or below 0.45 pi, short of its pole at pi / 2. Only coefficients
  // change here, not the integrator state, so a sweep can call this between samples.
  hz = std::clamp(hz, 10.0, 0.45 * kRate);
  double g = std::tan(kPi * hz / kRate);
  double k = 1.0 / std::max(q, 0.05);
  a1_ = static_cast<float>(1.0 / (1.0 + g * (g + k)));
  a2_ = static_cast<float>(g * a1_);
  a3_ = static_cast<float>(g * a2_);
  k_ = static_cast<float>(k);
}

float adsr(double t, double attack, double decay, float sustain, double gate, double release) {
  if (t < 0) return 0;
  auto level = [&](double u) -> double {
    if (u < attack) return u / attack;
    u -= attack;
    if (u < decay) return 1.0 - (1.0 - sustain) * (u / decay);
    return sustain;
  };
  // The release starts from the level reached at the gate, not from sustain, so a short note does
  // not jump. With attack 0.1 and gate 0.05 it falls from 0.5, and is at 0.25 halfway through the
  // release. A zero attack, decay or release skips its branch before the division.
  if (t < gate) return static_cast<float>(level(t));
  double u = t - gate;
  if (u >= release) return 0;
  return static_cast<float>(level(gate) * (1.0 - u / release));
}

// Stops at the shorter buffer and does not wrap, even for a loop. A mono source feeds both sides
// of a stereo target; a mono target takes only the left of a stereo source.
void Buffer::mixIn(const Buffer& other, float gain) {
  const std::size_t n = std::min(frames_, other.frames_);
  for (std::size_t i = 0; i < n; ++i)
    for (int c = 0; c < channels_; ++c)
      at(i, c) += gain * other.data_[i * static_cast<std::size_t>(other.channels_) +
                                     static_cast<std::size_t>(std::min(c, other.channels_ - 1))];
}

void lowpass(Buffer& b, double hz) {
  std::array<OnePole, 2> f;
  for (auto& p : f) p.setCutoff(hz);
  filterInPlace(b, [&](float x, int c) { return f[static_cast<std::size_t>(c)].lowpass(x); });
}

void highpass(Buffer& b, double hz) {
  std::array<OnePole, 2> f;
  for (auto& p : f) p.setCutoff(hz);
  filterInPlace(b, [&](float x, int c) { return f[static_cast<std::size_t>(c)].highpass(x); });
}

void removeDc(Buffer& b) {
  if (!b.loop()) {
    highpass(b, 20.0);
    return;
  }
  // A loop's mean is its DC exactly; a filter would only add a second pass over it.
  for (int c = 0; c < b.channels(); ++c) {
    // Summed in double, since a float total would lose small samples over a long loop.
    double sum = 0;
    for (std::size_t i = 0; i < b.frames(); ++i) sum += b.at(i, c);
    const float mean =
        b.frames() ? static_cast<float>(sum / static_cast<double>(b.frames())) : 0.0f;
    for (std::size_t i = 0; i < b.frames(); ++i) b.at(i, c) -= mean;
  }
}

namespace {

class Comb {
 public:
  explicit Comb(std::size_t size) : buf_(size, 0.0f) {}
  // Returns the sample written buf_.size() calls ago, so the size is the delay and must not be 0.
  // store_ is a one-pole lowpass in the feedback path: the higher damp is, the faster the highs
  // die with each round.
  float process(float x, float feedback, float damp) {
    float y = buf_[i_];
    store_ = y * (1 - damp) + store_ * damp;
    buf_[i_] = x + store_ * feedback;
    if (++i_ == buf_.size()) i_ = 0;
    return y;
  }

 private:
  std::vector<float> buf_;
  std::size_t i_ = 0;
  float store_ = 0;
};

class Allpass {
 public:
  explicit Allpass(std::size_t size) : buf_(size, 0.0f) {}
  float process(float x) {
    float b = buf_[i_];
    buf_[i_] = x + b * 0.5f;
    if (++i_ == buf_.size()) i_ = 0;
    return b - x;
  }

 private:
  std::vector<float> buf_;
  std::size_t i_ = 0;
};

double rms(const std::vector<float>& v) {
  double s = 0;
  for (float x : v) s += static_cast<double>(x) * x;
  return v.empty() ? 0 : std::sqrt(s / static_cast<double>(v.size()));
}

// One side of the room: four combs into two all-passes.
struct ReverbSide {
  ReverbSide(int spread, double scale) {
    constexpr std::array<int, 4> kCombs{1116, 1277, 1422, 1557};
    constexpr std::array<int, 2> kAllpasses{556, 341};
    // Truncated to whole frames: 1116 becomes 1214 on the left, and with the spread of 23, 1239 on
    // the right. The differing delays keep the two sides from ringing alike.
    for (int d : kCombs) combs.emplace_back(static_cast<std::size_t>((d + spread) * scale));
    for (int d : kAllpasses) allpasses.emplace_back(static_cast<std::size_t>((d + spread) * scale));
  }
  float process(float x, float feedback, float damp) {
    float y = combs[0].process(x, feedback, damp) + combs[1].process(x, feedback, damp) +
              combs[2].process(x, feedback, damp) + combs[3].process(x, feedback, damp);
    return allpasses[1].process(allpasses[0].process(y));
  }
  std::vector<Comb> combs;
  std::vector<Allpass> allpasses;
};

}  // namespace

Buffer reverbed(const Buffer& b, float room, float damp) {
  // Delay lengths of the classic tuning, moved from 44.1 to 48 kHz; the right side is spread.
  const double scale = kRate / 44100.0;
  // Stays within 0.7 to 0.95, below 1, so the combs die away; a room of 0.8 gives 0.9.
  const float feedback = 0.7f + 0.25f * std::clamp(room, 0.0f, 1.0f);
  const bool stereo = b.channels() == 2;
  ReverbSide left(0, scale), right(23, scale);
  Buffer out(b.channels(), b.frames(), b.loop());
  const std::size_t n = b.frames();
  // A loop is warmed up on its own last seconds, so the tail that runs past its end is already
  // in the room when its start comes round: long enough for the longest comb to fall 100 dB.
  const double longestDelay = (1557 + 23) * scale / kRate;
  // Solves feedback^rounds = 1e-5 for the number of rounds. At 0.9 that is about 109 rounds of 36
  // ms, or 3.9 seconds.
  const double ringSeconds = longestDelay * std::log(1e-5) / std::log(feedback);
  const std::size_t warm = b.loop() ? std::min(n, frames(ringSeconds)) : 0;
  for (std::size_t k = 0; k < warm + n; ++k) {
    // With n = 10 and warm = 3, k = 0 to 2 reads frames 7 to 9 and discards the output, then k = 3
    // starts at frame 0. A one-shot has warm = 0 and starts with empty delays.
    const std::size_t i = k < warm ? n - warm + k : k - warm;
    float l, r;
    if (stereo) {
      const float a = b.data()[2 * i], c = b.data()[2 * i + 1];
      // Both sides feed both reverbs a little, so a hard-panned note still fills the room.
      l = left.process(0.7f * a + 0.3f * c, feedback, damp);
      r = right.process(0.3f * a + 0.7f * c, feedback, damp);
    } else {
      l = r = left.process(b.data()[i], feedback, damp);
    }
    if (k < warm) continue;
    if (stereo) {
      out.data()[2 * i] = l;
      out.data()[2 * i + 1] = r;
    } else {
      out.data()[i] = l;
    }
  }
  return out;
}

float rmsOf(const Buffer& b) { return static_cast<float>(rms(b.data())); }

// Scales the tail by the dry level, so wet means the same whatever gain the room adds. With dry
// 0.1, wetRms 0.4 and wet 0.3 the gain is 0.075, which adds the tail at an RMS of 0.03. A silent
// tail returns before the division.
void reverb(Buffer& b, float wet, float room, float damp) {
  Buffer out = reverbed(b, room, damp);
  const double dry = rms(b.data()), wetRms = rms(out.data());
  if (wetRms <= 0) return;
  b.mixIn(out, static_cast<float>(wet * dry / wetRms));
}

float peakOf(const Buffer& b) {
  float peak = 0;
  for (float v : b.data()) peak = std::max(peak, std::fabs(v));
  return peak;
}

void normalize(Buffer& b, float peak) {
  float p = peakOf(b);
  if (p <= 0) return;
  float g = peak / p;
  for (float& v : b.data()) v *= g;
}

// The first and last frames are multiplied by 0. A zero-length fade runs no iterations, so nothing
// divides by zero; in a buffer shorter than both fades together they overlap and multiply.
void fadeEdges(Buffer& b, double inSeconds, double outSeconds) {
  const std::size_t fin = std::min(frames(inSeconds), b.frames());
  const std::size_t fout = std::min(frames(outSeconds), b.frames());
  for (std::size_t i = 0; i < fin; ++i)
    for (int c = 0; c < b.channels(); ++c)
      b.at(i, c) *= smooth(static_cast<double>(i) / static_cast<double>(fin));
  for (std::size_t i = 0; i < fout; ++i)
    for (int c = 0; c < b.channels(); ++c)
      b.at(b.frames() - 1 - i, c) *= smooth(static_cast<double>(i) / static_cast<double>(fout));
}

// Offers up the sample vector for moving, so the caller should treat b as spent afterwards.
AudioClipPtr toClip(std::string name, Buffer&& b) {
  const int channels = b.channels();
  const bool loop = b.loop();
  return AudioClip::make(std::move(name), channels, std::move(b.data()), loop);
}

}  // namespace cb::synth
