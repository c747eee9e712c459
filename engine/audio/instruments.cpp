/*
 * Synthesizes single notes and drum hits into a stereo buffer. playNotes() converts beats to
 * frames, hertz and seconds and calls an instrument for each event; the drums take a start frame
 * and velocity directly. Each instrument sets up its oscillators, filters and decays as locals,
 * then hands renderNote() a function that yields one mono sample. Those objects advance with each
 * call, so the function must run exactly once per frame and in order.
 */
#include "engine/audio/instruments.hpp"

#include <algorithm>

namespace cb::synth {

namespace {

// Renders `fn(t)` (the mono sample at t seconds into the note) for `seconds`, panned.
template <class F>
void renderNote(Buffer& b, std::size_t start, double seconds, float pan, F&& fn) {
  float gl, gr;
  panGains(pan, gl, gr);
  const std::size_t count = frames(seconds);
  for (std::size_t i = 0; i < count; ++i) {
    // The time is computed from the frame index, not summed, so rounding errors do not build up
    // over a long note.
    const float x = fn(static_cast<double>(i) * (1.0 / kRate));
    b.addStereo(start + i, x * gl, x * gr);
  }
}

// The gate envelope every pitched note shares: a short attack, held, then released.
float gate(double t, double attack, double held, double release) {
  // held counts from the start of the note, not from the end of the attack. With attack 0.002,
  // held 0.5 and release 0.25, the level is 0.5 at 0.001 s, 1 until 0.5 s, 0.5 again at 0.625 s
  // and 0 from 0.75 s. Callers therefore render for held plus release.
  if (t < attack) return static_cast<float>(t / attack);
  if (t < held) return 1.0f;
  return t < held + release ? static_cast<float>(1.0 - (t - held) / release) : 0.0f;
}

// Ends a fixed-length note without a click.
float tailOff(double t, double seconds, double fade) {
  // For 0.4 s with a 0.1 s fade, the argument reaches 0 at 0.3 s and 1 at the end. Before that it
  // is negative, and the note keeps its level only because smooth() gives 0 there.
  return 1.0f - smooth((t - (seconds - fade)) / fade);
}

// Returns a factor for the oscillator's step. The swing grows in over 0.3 s after the delay; a
// depth of 0.003 moves 440 Hz by about 1.3 Hz either way. The LFO keeps running during the delay.
float vibratoRatio(const Wavetable& s, Phase& lfo, double t, double delay, float depth) {
  return 1.0f + depth * smooth((t - delay) / 0.3) * s.at(lfo.next());
}

}  // namespace

void epiano(Buffer& b, const PlayedNote& n) {
  const double release = 0.25;
  const Wavetable& s = Wavetable::sine();
  Phase carrier(n.hz), octave(2 * n.hz, 0.13);
  Decay indexFall(0.18), body(1.6), octaveFall(0.4);
  // Higher notes are a little less bright, as on the real instrument.
  const float brightness = static_cast<float>(std::clamp(1.6 - n.hz / 1000.0, 0.6, 1.5));
  // Dividing by 2*kPi turns a modulation index in radians into a fraction of a cycle. Velocity
  // appears here and in the gain, so harder notes are brighter as well as louder. The brightness
  // factor is 1.16 at 440 Hz and stays at 0.6 from 1000 Hz up.
  const float indexScale = brightness * n.velocity / static_cast<float>(2 * kPi);
  const float gain = 0.5f * n.velocity;
  renderNote(b, n.start, n.seconds + release, n.pan, [&](double t) {
    const float index = indexScale * (1.4f * indexFall.next() + 0.25f);
    const std::uint32_t p = carrier.next();
    const float x =
        s.at(offset(p, s.at(p) * index)) + 0.25f * s.at(octave.next()) * octaveFall.next();
    return gain * gate(t, 0.002, n.seconds, release) * body.next() * x;
  });
}

void pad(Buffer& b, const PlayedNote& n) {
  const double release = 0.9;
  // At most half the note, so the swell is complete before the release begins: a 0.6 s note rises
  // for 0.3 s.
  const double attack = std::min(0.4, n.seconds * 0.5);
  const Wavetable& w = Wavetable::warm();
  // Six cents either side of the note: 440 Hz becomes about 441.5 and 438.5 Hz, which beat roughly
  // three times a second.
  Phase up(n.hz * std::exp2(6.0 / 1200)), down(n.hz * std::exp2(-6.0 / 1200), 0.37);
  const float gain = 0.15f * n.velocity;
  renderNote(b, n.start, n.seconds + release, n.pan, [&](double t) {
    float env = t < attack ? smooth(t / attack) : 1.0f;
    if (t > n.seconds) env *= 1.0f - smooth((t - n.seconds) / release);
    return gain * env * (w.at(up.next()) + w.at(down.next()));
  });
}

void bass(Buffer& b, const PlayedNote& n) {
  const double release = 0.08;
  const Wavetable& w = Wavetable::round();
  Phase osc(n.hz);
  Decay pluckFall(0.25);
  renderNote(b, n.start, n.seconds + release, n.pan, [&](double t) {
    // As the pluck dies away the held level settles at 60 percent, leaving an accent on the start.
    const float env = gate(t, 0.004, n.seconds, release) * (0.6f + 0.4f * pluckFall.next());
    return 0.6f * n.velocity * env * w.at(osc.next());
  });
}

void flute(Buffer& b, const PlayedNote& n) {
  const double release = 0.15;
  const Wavetable& w = Wavetable::round();
  const Wavetable& s = Wavetable::sine();
  Phase osc(n.hz), lfo(5.2);
  renderNote(b, n.start, n.seconds + release, n.pan, [&](double t) {
    // One step per frame, shared by both tables, keeps them in phase; a second next() would double
    // the pitch.
    const std::uint32_t p = osc.next(vibratoRatio(s, lfo, t, 0.15, 0.003f));
    return 0.4f * n.velocity * gate(t, 0.03, n.seconds, release) *
           (0.8f * s.at(p) + 0.2f * w.at(p));
  });
}

void bell(Buffer& b, const PlayedNote& n) {
  // The bell rings on past its written length: a 0.05 s note still lasts 1.4 s. No gate is used,
  // so the decay and the final fade shape the end.
  const double seconds = std::max(n.seconds, 0.2) + 1.2;
  const Wavetable& s = Wavetable::sine();
  // A ratio of 3.5 is not a whole number, so the modulation adds partials outside the note's
  // harmonic series, which gives the metallic tone.
  Phase carrier(n.hz), modulator(3.5 * n.hz);
  Decay indexFall(0.25), ring(0.55);
  const float indexScale = 1.1f / static_cast<float>(2 * kPi);
  renderNote(b, n.start, seconds, n.pan, [&](double t) {
    const float x =
        s.at(offset(carrier.next(), indexScale * indexFall.next() * s.at(modulator.next())));
    const float env =
        std::min(1.0f, static_cast<float>(t / 0.002)) * ring.next() * tailOff(t, seconds, 0.2);
    return 0.45f * n.velocity * env * x;
  });
}

void pluck(Buffer& b, const PlayedNote& n) {
  // Long notes are cut: 2 s renders 0.6 s, while 0.1 s renders 0.2 s.
  const double seconds = std::min(n.seconds, 0.5) + 0.1;
  const Wavetable& w = Wavetable::warm();
  const Wavetable& s = Wavetable::sine();
  Phase osc(n.hz);
  Decay brightFall(0.05), ring(0.16);
  renderNote(b, n.start, seconds, n.pan, [&](double t) {
    // Read once because both weights below need the same value to add up to 1, and another next()
    // would speed up the decay.
    const float bright = brightFall.next();
    const std::uint32_t p = osc.next();
    const float x = bright * w.at(p) + (1 - bright) * s.at(p);
    const float env =
        std::min(1.0f, static_cast<float>(t / 0.002)) * ring.next() * tailOff(t, seconds, 0.1);
    return 0.45f * n.velocity * env * x;
  });
}

void hollowLead(Buffer& b, const PlayedNote& n) {
  const double release = 0.12;
  const Wavetable& w = Wavetable::hollow();
  const Wavetable& s = Wavetable::sine();
  Phase osc(n.hz), lfo(5.5);
  Decay attackFall(0.2);
  renderNote(b, n.start, n.seconds + release, n.pan, [&](double t) {
    const std::uint32_t p = osc.next(vibratoRatio(s, lfo, t, 0.2, 0.0025f));
    const float env = gate(t, 0.01, n.seconds, release) * (0.75f + 0.25f * attackFall.next());
    return 0.35f * n.velocity * env * (0.6f * w.at(p) + 0.4f * s.at(p));
  });
}

void kick(Buffer& b, std::size_t start, float velocity) {
  const Wavetable& s = Wavetable::sine();
  // The pitch falls from 123 Hz to 48 Hz: the step is set per frame from the sweep.
  Phase osc(48);
  Decay sweep(0.035), ring(0.16);
  renderNote(b, start, 0.4, 0, [&](double t) {
    // The factor starts near 123/48, about 2.56; when the sweep has fallen to 0.5 it is 1.78, or
    // 85.5 Hz.
    const std::uint32_t p = osc.next(1.0f + 75.0f / 48.0f * sweep.next());
    const float env =
        std::min(1.0f, static_cast<float>(t / 0.001)) * ring.next() * tailOff(t, 0.4, 0.1);
    return 0.9f * velocity * env * s.at(p);
  });
}

// The caller's noise generator carries on from hit to hit, so successive snares differ, and the
// order of drum calls affects the samples each one gets.
void snare(Buffer& b, std::size_t start, float velocity, Noise& noise) {
  const Wavetable& s = Wavetable::sine();
  Svf band;
  band.set(1900, 0.8);
  Phase osc(185);
  Decay rattle(0.07), body(0.04);
  renderNote(b, start, 0.3, 0, [&](double t) {
    const float attack = std::min(1.0f, static_cast<float>(t / 0.001));
    const float x =
        band.process(noise.white()).band * rattle.next() + 0.5f * s.at(osc.next()) * body.next();
    return 0.5f * velocity * attack * tailOff(t, 0.3, 0.08) * x;
  });
}

void hat(Buffer& b, std::size_t start, float velocity, bool open, Noise& noise) {
  Svf high, low;
  high.set(7000, 0.7);
  low.set(11000, 0.7);
  const double seconds = open ? 0.35 : 0.1;
  Decay ring(open ? 0.1 : 0.022);
  renderNote(b, start, seconds, 0.15f, [&](double t) {
    // The high-pass feeds the low-pass, leaving mainly the band between 7 and 11 kHz. Each filter
    // keeps state and must see every sample once.
    const float x = low.process(high.process(noise.white()).high).low;
    const float env =
        std::min(1.0f, static_cast<float>(t / 0.0008)) * ring.next() * tailOff(t, seconds, 0.04);
    return 0.3f * velocity * env * x;
  });
}

void shaker(Buffer& b, std::size_t start, float velocity, Noise& noise) {
  Svf band;
  band.set(5500, 1.0);
  Decay ring(0.03);
  renderNote(b, start, 0.09, -0.25f, [&](double t) {
    // The 12 ms rise is much slower than the hat's 0.8 ms, so the sound swells in instead of
    // striking.
    const float env = smooth(t / 0.012) * ring.next() * tailOff(t, 0.09, 0.02);
    return 0.3f * velocity * env * band.process(noise.white()).band;
  });
}

void playNotes(Buffer& b, Instrument instrument, const std::vector<NoteEvent>& notes,
               std::size_t beatFrames, float gain, float pan, int transpose) {
  const double beatSeconds = static_cast<double>(beatFrames) / kRate;
  for (const auto& e : notes) {
    PlayedNote n;
    // Adding 0.5 before truncating rounds to the nearest frame, for beats that are not negative.
    // Each start comes from its own beat, so rounding never accumulates: with 24000 frames a beat,
    // beat 1.5 starts at frame 36000.
    n.start = static_cast<std::size_t>(e.beat * static_cast<double>(beatFrames) + 0.5);
    // Transposition is in semitones, so 12 raises the part by an octave.
    n.hz = midiHz(e.midi + transpose);
    n.seconds = e.length * beatSeconds;
    n.velocity = e.velocity * gain;
    n.pan = pan;
    instrument(b, n);
  }
}

}  // namespace cb::synth
