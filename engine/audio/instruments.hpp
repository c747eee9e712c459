#pragma once
// The instruments the music and the jingles are played on, each rendering one note into a
// buffer, and a step to play a list of notes at a tempo.

#include <cstddef>
#include <vector>

#include "engine/audio/synth.hpp"

namespace cb::synth {

struct NoteEvent {
  double beat = 0;    // start, in beats from the loop's start
  double length = 1;  // in beats
  int midi = 60;
  float velocity = 1;
};

// Where and how one note is played.
struct PlayedNote {
  std::size_t start = 0;  // frame
  double hz = 440;
  double seconds = 1;  // held for
  float velocity = 1;
  float pan = 0;
};

// A soft electric piano (two-operator FM, ratio 1): bell-like at the attack, round as it decays.
void epiano(Buffer& b, const PlayedNote& n);
// Two detuned soft saws with a slow swell: a warm bed under the chords.
void pad(Buffer& b, const PlayedNote& n);
// A round bass with a gentle pluck.
void bass(Buffer& b, const PlayedNote& n);
// A flute-like lead with delayed vibrato.
void flute(Buffer& b, const PlayedNote& n);
// A glassy bell (FM, ratio 3.5).
void bell(Buffer& b, const PlayedNote& n);
// A short plucked chord tone: bright at the attack, then a sine.
void pluck(Buffer& b, const PlayedNote& n);
// A rounded square lead.
void hollowLead(Buffer& b, const PlayedNote& n);

// Drums take the noise of their track so that every hit differs a little.
void kick(Buffer& b, std::size_t start, float velocity);
void snare(Buffer& b, std::size_t start, float velocity, Noise& noise);
void hat(Buffer& b, std::size_t start, float velocity, bool open, Noise& noise);
void shaker(Buffer& b, std::size_t start, float velocity, Noise& noise);

using Instrument = void (*)(Buffer&, const PlayedNote&);

// Plays `notes` at `beatFrames` frames a beat, every `transpose` semitones up.
void playNotes(Buffer& b, Instrument instrument, const std::vector<NoteEvent>& notes,
               std::size_t beatFrames, float gain, float pan = 0, int transpose = 0);

}  // namespace cb::synth
