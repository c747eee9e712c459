// The bus and the street: the engine loop, the doors, the air brake, the horn and the rain.

#include <algorithm>
#include <array>

#include "engine/audio/instruments.hpp"
#include "game/state/sound_names.hpp"
#include "game/state/sound_recipes.hpp"

namespace game::recipes {

using namespace cb;
using namespace cb::synth;

namespace {

// Noise through a band that moves from `fromHz` to `toHz`, shaped by `env(t)`; the air of every
// pneumatic sound.
template <class Env>
void hiss(Buffer& b, std::size_t start, double seconds, double fromHz, double toHz, double q,
          float gain, Noise& noise, Env&& env) {
  // The band's skirts fall only 6 dB an octave; the low-pass takes the sizzle above it away.
  Svf left, right, tameL, tameR;
  tameL.set(6500, 0.7);
  tameR.set(6500, 0.7);
  const std::size_t n = frames(seconds);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double hz = fromHz * std::pow(toHz / fromHz, t / seconds);
    if (i % 32 == 0) {
      left.set(hz, q);
      right.set(hz * 1.07, q);
    }
    // Whatever the envelope, the hiss ends at silence rather than being cut off.
    const float e = gain * env(t) * (1.0f - smooth((t - (seconds - 0.03)) / 0.03));
    b.addStereo(start + i, e * tameL.process(left.process(noise.white()).band).low,
                e * tameR.process(right.process(noise.white()).band).low);
  }
}

// A heavy part coming to rest: a falling low tone, its octave and a short knock.
void clunk(Buffer& b, std::size_t start, double hz, float gain, Noise& noise) {
  Svf knock;
  knock.set(900, 1.0);
  double p1 = 0, p2 = 0;
  for (std::size_t i = 0; i < frames(0.35); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double f = hz * (1.0 + 0.5 * std::exp(-t / 0.015));
    p1 += f / kRate;
    p2 += 2.3 * f / kRate;
    float x = sine(p1) * expDecay(t, 0.07) + 0.45f * sine(p2) * expDecay(t, 0.03) +
              0.6f * knock.process(noise.white()).band * expDecay(t, 0.008);
    x *= std::min(1.0f, static_cast<float>(t / 0.0005)) * (1.0f - smooth((t - 0.28) / 0.07));
    b.addStereo(start + i, gain * x, gain * x);
  }
}

}  // namespace

AudioClipPtr busEngine() {
  // A diesel at idle: firing at 40 Hz with half-orders at 20 Hz (the uneven cylinders), two body
  // resonances, and combustion noise pulsing with the firing. Every component has a whole number
  // of cycles in the 2 s loop, so the loop is exact. The vehicle raises the pitch with the revs.
  constexpr double kFiring = 40;
  const std::size_t n = frames(2.0);
  const std::size_t cycle = frames(1.0 / (kFiring / 2));  // one 20 Hz period: 2400 frames
  std::vector<float> wave(cycle, 0.0f);
  Noise noise(0xd1e5e1);
  for (int k = 1; k <= 90; ++k) {
    const double f = k * kFiring / 2;
    const double formant = 1 + 1.6 * std::exp(-std::pow((f - 280) / 110, 2)) +
                           0.8 * std::exp(-std::pow((f - 760) / 240, 2));
    double amp = formant / std::pow(k, 0.85) / (1 + std::pow(f / 1100, 2));
    if (k % 2) amp *= 0.22;  // half-orders stay below the firing harmonics
    // Phases mostly aligned (a pulse, as a diesel thumps) with a little scatter for body.
    const double phase = 0.15 * noise.white();
    for (std::size_t i = 0; i < cycle; ++i)
      wave[i] += static_cast<float>(
          amp *
          std::sin(2 * kPi * (k * static_cast<double>(i) / static_cast<double>(cycle) + phase)));
  }
  Buffer b(1, n, true);
  Buffer rumble(1, n, true);
  for (std::size_t i = 0; i < n; ++i) rumble.at(i, 0) = noise.white();
  highpass(rumble, 350);
  lowpass(rumble, 1800);
  float tonePeak = 0;
  for (float v : wave) tonePeak = std::max(tonePeak, std::fabs(v));
  float rumblePeak = peakOf(rumble);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const float pulse =
        static_cast<float>(std::pow(0.5 + 0.5 * std::cos(2 * kPi * kFiring * t), 3));
    const float wobble = 1.0f + 0.04f * sine(t * 1.0) + 0.03f * sine(t * 0.5 + 0.3);
    b.at(i, 0) =
        wobble * (wave[i % cycle] / tonePeak + 0.22f * pulse * rumble.at(i, 0) / rumblePeak);
  }
  lowpass(b, 2600);
  removeDc(b);
  normalize(b, 0.5f);
  return toClip(std::string(sounds::kBusEngine), std::move(b));
}

AudioClipPtr doorOpen() {
  // The valve clicks, air rushes while the leaves swing, and they come softly to rest.
  Buffer b(2, frames(1.3), false);
  Noise noise(0xd0012);
  clunk(b, 0, 1400, 0.12f, noise);
  hiss(b, frames(0.01), 0.85, 4200, 2600, 0.7, 0.9f, noise,
       [](double t) { return smooth(t / 0.03) * (t < 0.45 ? 1.0f : expDecay(t - 0.45, 0.12)); });
  Buffer whirr(2, b.frames(), false);
  hiss(whirr, frames(0.1), 0.65, 260, 200, 0.6, 0.5f, noise,
       [](double t) { return smooth(t / 0.1) * (1.0f - smooth((t - 0.5) / 0.15)); });
  b.mixIn(whirr, 1.0f);
  clunk(b, frames(0.74), 85, 0.6f, noise);
  fadeEdges(b, 0.0005, 0.05);
  removeDc(b);
  normalize(b, 0.6f);
  return toClip(std::string(sounds::kDoorOpen), std::move(b));
}

AudioClipPtr doorClose() {
  // A quicker rush of air, a firmer thud against the seals, and the pressure let out after.
  Buffer b(2, frames(1.2), false);
  Noise noise(0xd0c105e);
  clunk(b, 0, 1500, 0.1f, noise);
  hiss(b, frames(0.01), 0.5, 4800, 3400, 0.7, 0.8f, noise,
       [](double t) { return smooth(t / 0.02) * (t < 0.32 ? 1.0f : expDecay(t - 0.32, 0.06)); });
  clunk(b, frames(0.44), 68, 1.0f, noise);
  clunk(b, frames(0.52), 140, 0.25f, noise);
  hiss(b, frames(0.6), 0.45, 3000, 2400, 0.6, 0.35f, noise,
       [](double t) { return smooth(t / 0.01) * expDecay(t, 0.1); });
  fadeEdges(b, 0.0005, 0.05);
  removeDc(b);
  normalize(b, 0.65f);
  return toClip(std::string(sounds::kDoorClose), std::move(b));
}

AudioClipPtr stopBrake() {
  // The air brake at a halt: a soft chuff, then the long falling "pssht" of released air.
  Buffer b(2, frames(1.15), false);
  Noise noise(0xb4a4e);
  hiss(b, 0, 0.06, 700, 500, 0.6, 0.6f, noise,
       [](double t) { return smooth(t / 0.004) * expDecay(t, 0.015); });
  hiss(b, frames(0.02), 1.1, 3600, 2100, 0.55, 0.9f, noise,
       [](double t) { return smooth(t / 0.01) * (t < 0.16 ? 1.0f : expDecay(t - 0.16, 0.24)); });
  fadeEdges(b, 0.0005, 0.08);
  removeDc(b);
  normalize(b, 0.5f);
  return toClip(std::string(sounds::kStop), std::move(b));
}

AudioClipPtr horn() {
  // Two reeds sounding a major third (F and A), each slightly detuned against itself, bending up
  // to pitch at the attack, through a brassy formant.
  const double seconds = 0.7, held = 0.6, release = 0.08;
  Buffer b(2, frames(seconds), false);
  const Wavetable& w = Wavetable::warm();
  const double tones[] = {349.2, 440.0};
  Svf lowL, bandL;
  lowL.set(2300, 0.9);
  bandL.set(1100, 1.4);
  double phase[4] = {0, 0.21, 0.5, 0.73};
  for (std::size_t i = 0; i < b.frames(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double bend = 1.0 - 0.03 * std::exp(-t / 0.02);
    float x = 0;
    for (int k = 0; k < 4; ++k) {
      const double detune = k % 2 ? std::exp2(3.0 / 1200) : std::exp2(-3.0 / 1200);
      phase[k] += tones[k / 2] * bend * detune / kRate;
      x += w.at(phase[k]);
    }
    float env = smooth(t / 0.015);
    if (t > held) env *= 1.0f - smooth((t - held) / release);
    auto lp = lowL.process(x).low;
    const float y = env * (lp + 0.5f * bandL.process(lp).band);
    b.at(i, 0) = y;
    b.at(i, 1) = y;
  }
  fadeEdges(b, 0.0005, 0.01);
  removeDc(b);
  normalize(b, 0.5f);
  return toClip(std::string(sounds::kHorn), std::move(b));
}

AudioClipPtr rain() {
  // A wash of soft noise, different on each side, with scattered drops; the filters run
  // circularly so the 6 s loop joins without a seam.
  const std::size_t n = frames(6.0);
  Buffer b(2, n, true);
  Noise noise(0x4a1e);
  for (auto& v : b.data()) v = noise.white();
  std::array<Svf, 2> low, dark;
  for (auto& f : low) f.set(4200, 0.6);
  for (auto& f : dark) f.set(900, 0.5);
  filterInPlace(b, [&](float x, int c) {
    const auto k = static_cast<std::size_t>(c);
    return low[k].process(x).low + 0.6f * dark[k].process(x).low;
  });
  highpass(b, 250);
  normalize(b, 1.0f);
  for (int d = 0; d < 520; ++d) {
    const auto start = static_cast<std::size_t>(noise.uniform() * static_cast<float>(n));
    const double hz = noise.range(1800, 4800);
    const float gain = noise.range(0.06f, 0.28f);
    float gl, gr;
    panGains(noise.range(-0.9f, 0.9f), gl, gr);
    double phase = 0;
    for (std::size_t i = 0; i < frames(0.03); ++i) {
      const double t = static_cast<double>(i) / kRate;
      phase += hz * (1.0 + 0.3 * std::exp(-t / 0.004)) / kRate;
      const float x = gain * smooth(t / 0.0005) * expDecay(t, 0.004) * sine(phase);
      b.addStereo(start + i, x * gl, x * gr);
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    const float swell = 1.0f + 0.12f * sine(static_cast<double>(i) / static_cast<double>(n));
    b.at(i, 0) *= swell;
    b.at(i, 1) *= swell;
  }
  removeDc(b);
  normalize(b, 0.35f);
  return toClip(std::string(sounds::kRain), std::move(b));
}

}  // namespace game::recipes
