// Interface sounds: taps, sweeps, the cash register and the task jingles. Short, soft-edged and
// mid-range, so they sit over the music without poking out.

#include <algorithm>

#include "engine/audio/instruments.hpp"
#include "game/state/sound_names.hpp"
#include "game/state/sound_recipes.hpp"

namespace game::recipes {

using namespace cb;
using namespace cb::synth;

namespace {

// Band-passed noise whose centre and level follow curves over the sound's length, swept across
// the stereo field: the shape of every whoosh.
struct Sweep {
  double seconds;
  // All three must be above zero, since their ratios are raised to a power.
  double lowHz, highHz, endHz;  // centre at the start, at the peak, at the end
  // Must lie strictly between 0 and 1, as the sweep divides both by it and by one minus it.
  double peakAt;                // 0..1 of the length
  float panFrom, panTo;
  double q;
};

// Runs one noise signal through a moving band and a fixed low-pass, shapes it with a rise and a
// fall that meet at peakAt, and pans it in a straight line over the length. For whoosh() the
// centre climbs from 450 to 3200 Hz in the first 0.189 s (0.45 of 0.42 s), then drops to 700 Hz by
// the end.
AudioClipPtr sweep(std::string_view name, const Sweep& w, std::uint32_t seed) {
  Buffer b(2, frames(w.seconds), false);
  Noise noise(seed);
  Svf band, body;
  body.set(350, 0.5);
  const std::size_t n = b.frames();
  for (std::size_t i = 0; i < n; ++i) {
    const double x = static_cast<double>(i) / static_cast<double>(n);
    const double rise = std::clamp(x / w.peakAt, 0.0, 1.0);
    const double fall = std::clamp((x - w.peakAt) / (1 - w.peakAt), 0.0, 1.0);
    // Centre moves on a log scale, as the ear hears pitch.
    const double hz = x < w.peakAt ? w.lowHz * std::pow(w.highHz / w.lowHz, smooth(rise))
                                   : w.highHz * std::pow(w.endHz / w.highHz, smooth(fall));
    band.set(hz, w.q);
    // Both halves give 1 at peakAt, so the level has no jump where they meet.
    const float env = x < w.peakAt ? smooth(rise) : 1.0f - smooth(fall);
    const float s = noise.white();
    // Squaring the envelope makes the edges quieter: a value of 0.5 becomes 0.25. Both filters
    // take the same noise sample, so the low body belongs to the same rush of air.
    const float y = env * env * (band.process(s).band + 0.3f * body.process(s).low);
    float gl, gr;
    panGains(w.panFrom + (w.panTo - w.panFrom) * static_cast<float>(x), gl, gr);
    b.at(i, 0) = y * gl;
    b.at(i, 1) = y * gr;
  }
  lowpass(b, 8000);
  fadeEdges(b, 0.002, 0.01);
  removeDc(b);
  // Levelling comes last, so that filtering, fades and DC removal cannot move the peak away from
  // its target.
  normalize(b, 0.45f);
  return toClip(std::string(name), std::move(b));
}

// A struck metal or wooden object: decaying partials at fixed ratios of a base frequency.
void strike(Buffer& b, std::size_t start, double hz, const std::vector<double>& ratios,
            const std::vector<float>& amps, const std::vector<double>& taus, float gain,
            float pan) {
  // The slowest partial sets the length, at six times its decay time: 0.009 s in tick() gives
  // 0.054 s, which fits the 0.06 s buffer. The lists run in parallel, so amps and taus need at
  // least as many entries as ratios.
  double longest = 0;
  for (double t : taus) longest = std::max(longest, t);
  const double seconds = longest * 6;
  float gl, gr;
  panGains(pan, gl, gr);
  std::vector<double> phase(ratios.size(), 0.0);
  for (std::size_t i = 0; i < frames(seconds); ++i) {
    const double t = static_cast<double>(i) / kRate;
    float x = 0;
    for (std::size_t k = 0; k < ratios.size(); ++k) {
      // Partials above 12 kHz only add hiss and harshness.
      if (hz * ratios[k] > 12000) continue;
      x += amps[k] * expDecay(t, taus[k]) * sine(phase[k]);
      phase[k] += hz * ratios[k] / kRate;
    }
    // A 0.8 ms ramp softens the onset, and the last fifth fades to silence so the stroke is not
    // cut off. For a 0.054 s stroke that fade begins at 0.0432 s.
    x *= std::min(1.0f, static_cast<float>(t / 0.0008)) *
         (1.0f - smooth((t - seconds * 0.8) / (seconds * 0.2)));
    // The bells in cash() last 2.1 and 2.4 s in a one-second buffer, so this relies on addStereo
    // accepting frames past the end.
    b.addStereo(start + i, gain * x * gl, gain * x * gr);
  }
}

}  // namespace

AudioClipPtr click() {
  Buffer b(1, frames(0.07), false);
  Noise noise(0xc11c);
  Svf band;
  band.set(3200, 1.2);
  double p1 = 0, p2 = 0;
  for (std::size_t i = 0; i < b.frames(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // Phase is counted in cycles and summed frame by frame, which keeps the wave continuous while
    // the pitch falls from 2000 towards 1500 Hz.
    p1 += (1500 + 500 * std::exp(-t / 0.004)) / kRate;
    p2 += 620.0 / kRate;
    const float body = sine(p1) * expDecay(t, 0.009) + 0.4f * sine(p2) * expDecay(t, 0.013);
    const float snap = 0.35f * band.process(noise.white()).band * expDecay(t, 0.0015);
    b.at(i, 0) = std::min(1.0f, static_cast<float>(t / 0.0004)) * (body + snap);
  }
  fadeEdges(b, 0.0003, 0.015);
  removeDc(b);
  normalize(b, 0.5f);
  return toClip(std::string(sounds::kClick), std::move(b));
}

// Two gliding tones with no noise: the main one falls from 900 towards 520 Hz and the weaker one
// stays at 2.1 times its pitch. The slower 1 ms onset helps make it rounder than click().
AudioClipPtr clickSoft() {
  Buffer b(1, frames(0.1), false);
  double p1 = 0, p2 = 0;
  for (std::size_t i = 0; i < b.frames(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double hz = 520 + 380 * std::exp(-t / 0.012);
    p1 += hz / kRate;
    p2 += 2.1 * hz / kRate;
    const float x = sine(p1) * expDecay(t, 0.02) + 0.2f * sine(p2) * expDecay(t, 0.008);
    b.at(i, 0) = std::min(1.0f, static_cast<float>(t / 0.001)) * x;
  }
  fadeEdges(b, 0.0005, 0.02);
  removeDc(b);
  normalize(b, 0.45f);
  return toClip(std::string(sounds::kClickSoft), std::move(b));
}

AudioClipPtr tick() {
  Buffer b(1, frames(0.06), false);
  strike(b, 0, 1250, {1, 2.72}, {1, 0.35f}, {0.009, 0.004}, 1.0f, 0);
  fadeEdges(b, 0.0003, 0.01);
  removeDc(b);
  normalize(b, 0.35f);
  return toClip(std::string(sounds::kTick), std::move(b));
}

AudioClipPtr whoosh() {
  return sweep(sounds::kWhoosh, {0.42, 450, 3200, 700, 0.45, -0.6f, 0.6f, 0.9}, 0x77686f31);
}

// Pans the opposite way to whoosh(), from 0.5 to -0.5, and peaks exactly halfway.
AudioClipPtr whooshSoft() {
  return sweep(sounds::kWhooshSoft, {0.6, 250, 1400, 320, 0.5, 0.5f, -0.5f, 0.7}, 0x77686f32);
}

AudioClipPtr slideWhoosh() {
  // Quick to its peak and then a long settling tail, like a panel gliding into place; a faint
  // rising tone gives it the feel of motion.
  Buffer b(2, frames(0.34), false);
  Noise noise(0x736c6964);
  Svf band;
  double phase = 0;
  const std::size_t n = b.frames();
  for (std::size_t i = 0; i < n; ++i) {
    const double x = static_cast<double>(i) / static_cast<double>(n);
    const double t = static_cast<double>(i) / kRate;
    // The centre rises from 700 to 2450 Hz (700 times 3.5) over the first 60 percent and then
    // stays there, while the level is already falling.
    band.set(700 * std::pow(3.5, smooth(x / 0.6)), 1.1);
    // The two factors meet at 0.22 of the length, so the peak comes about 75 ms into the 0.34 s.
    const float env = smooth(x / 0.22) * (1.0f - smooth((x - 0.22) / 0.78));
    phase += (320 + 280 * smooth(x / 0.5)) / kRate;
    const float y =
        env * (band.process(noise.white()).band + 0.08f * sine(phase) * expDecay(t, 0.12));
    float gl, gr;
    panGains(-0.3f + 0.5f * static_cast<float>(x), gl, gr);
    b.at(i, 0) = y * gl;
    b.at(i, 1) = y * gr;
  }
  lowpass(b, 8000);
  fadeEdges(b, 0.002, 0.01);
  removeDc(b);
  normalize(b, 0.42f);
  return toClip(std::string(sounds::kSlideWhoosh), std::move(b));
}

AudioClipPtr cash() {
  // "Ka-ching": a short mechanical rasp, coins settling, and two bell strokes a fourth apart.
  Buffer b(2, frames(1.0), false);
  Noise noise(0xca54);
  Svf band;
  band.set(1500, 1.2);
  for (std::size_t i = 0; i < frames(0.03); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const float x = 0.5f * band.process(noise.white()).band * expDecay(t, 0.006);
    b.addStereo(i, x, x);
  }
  // Six coins start 40 ms apart, each up to 20 ms late, so the last begins between 0.215 and 0.235
  // s. They draw from the same noise as the rasp, so changing the rasp's length changes the coins
  // too.
  for (int k = 0; k < 6; ++k) {
    const double at = 0.015 + 0.04 * k + noise.range(0, 0.02f);
    // Strike leaves out partials above 12 kHz, so a coin loses its 5.4 partial once its base
    // passes about 2222 Hz: 2000 Hz gives 10800 and keeps it, 3000 Hz gives 16200 and does not.
    strike(b, frames(at), noise.range(2000, 3000), {1, 2.76, 5.4}, {1, 0.5f, 0.25f},
           {0.09, 0.05, 0.025}, noise.range(0.12f, 0.22f), noise.range(-0.5f, 0.5f));
  }
  strike(b, frames(0.06), 1318.5, {1, 2.0, 2.76, 5.4}, {1, 0.45f, 0.3f, 0.1f},
         {0.35, 0.2, 0.12, 0.05}, 0.5f, -0.15f);
  strike(b, frames(0.15), 1760.0, {1, 2.0, 2.76, 5.4}, {1, 0.45f, 0.3f, 0.1f},
         {0.4, 0.22, 0.12, 0.05}, 0.55f, 0.15f);
  lowpass(b, 9000);
  fadeEdges(b, 0.0005, 0.08);
  removeDc(b);
  normalize(b, 0.55f);
  return toClip(std::string(sounds::kCash), std::move(b));
}

// A rising C major arpeggio, each note played by bell and electric piano together. Notes start 90
// ms apart, the last at 0.27 s, and move across the stereo field from -0.3 to 0.3.
AudioClipPtr success() {
  Buffer b(2, frames(1.6), false);
  const int notes[] = {72, 76, 79, 84};
  for (int k = 0; k < 4; ++k) {
    PlayedNote n{frames(0.09 * k), midiHz(notes[k]), k == 3 ? 0.6 : 0.25, k == 3 ? 1.0f : 0.8f,
                 -0.3f + 0.2f * k};
    bell(b, n);
    epiano(b, n);
  }
  reverb(b, 0.3f, 0.7f);
  // Fading after the reverb brings its tail to silence at the end of the buffer.
  fadeEdges(b, 0.0005, 0.1);
  removeDc(b);
  normalize(b, 0.5f);
  return toClip(std::string(sounds::kSuccess), std::move(b));
}

// The flute falls four semitones, from note 67 to 63, and the bass enters on 48 with the second
// note, at 0.26 s, to give the drop its weight.
AudioClipPtr fail() {
  Buffer b(2, frames(1.2), false);
  flute(b, {0, midiHz(67), 0.22, 0.8f, -0.1f});
  flute(b, {frames(0.26), midiHz(63), 0.5, 0.75f, 0.1f});
  bass(b, {frames(0.26), midiHz(48), 0.5, 0.5f, 0});
  reverb(b, 0.3f, 0.7f);
  fadeEdges(b, 0.0005, 0.1);
  removeDc(b);
  normalize(b, 0.45f);
  return toClip(std::string(sounds::kFail), std::move(b));
}

}  // namespace game::recipes
