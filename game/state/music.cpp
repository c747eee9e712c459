// The four music loops. Each is a whole number of bars at a tempo whose beat is a whole number of
// frames, rendered circularly (see synth.hpp), so the loop point falls on a downbeat and joins
// without a step.

#include "engine/audio/instruments.hpp"
#include "game/state/sound_names.hpp"
#include "game/state/sound_recipes.hpp"

namespace game::recipes {

using namespace cb;
using namespace cb::synth;

namespace {

// Notes are MIDI numbers. The root is kept apart because a voicing need not start on it: the G
// chord {59, 62, 67} begins on B, while its bass note is 43.
struct Chord {
  std::vector<int> notes;
  int root;  // the bass note
};

// One stereo loop of `bars` bars of four beats: a tonal bus that goes through the reverb and a
// drum bus that mostly does not.
struct Song {
  // The division is an integer one, so bpm has to divide kRate * 60 for the beat to be exact. At
  // 120 bpm a beat is half of kRate, and 8 bars make 32 such beats.
  Song(int bpm, int bars, std::uint32_t seed)
      : beatFrames(static_cast<std::size_t>(kRate * 60 / bpm)),
        beats(bars * 4),
        tonal(2, beatFrames * static_cast<std::size_t>(beats), true),
        drums(2, beatFrames * static_cast<std::size_t>(beats), true),
        noise(seed) {}

  // Adding 0.5 before the cast rounds to the nearest frame, which holds for beats from zero up.
  std::size_t at(double beat) const {
    return static_cast<std::size_t>(beat * static_cast<double>(beatFrames) + 0.5);
  }
  double beatSeconds() const { return static_cast<double>(beatFrames) / kRate; }

  // Start and length are in beats; the length becomes seconds here. Pan runs evenly from -spread
  // to +spread: four notes at 0.6 sit at -0.6, -0.2, 0.2 and 0.6. A single note stays in the
  // centre, which also avoids dividing by zero.
  void chord(Instrument instrument, const std::vector<int>& notes, double beat, double length,
             float velocity, float spread = 0.5f) {
    for (std::size_t i = 0; i < notes.size(); ++i) {
      PlayedNote n;
      n.start = at(beat);
      n.hz = midiHz(notes[i]);
      n.seconds = length * beatSeconds();
      n.velocity = velocity;
      // The chord's notes fan out across the stereo field.
      n.pan = notes.size() > 1
                  ? spread *
                        (2.0f * static_cast<float>(i) / static_cast<float>(notes.size() - 1) - 1.0f)
                  : 0;
      instrument(tonal, n);
    }
  }

  // One room for both buses: the drums are sent to it at their own (smaller) share.
  AudioClipPtr finish(std::string_view name, float wet, float room, float drumWet) {
    // Measured before the drums are mixed in, so the amount of reverb follows the tonal bus alone.
    const float dryLevel = rmsOf(tonal);
    Buffer send = tonal;
    // The whole send is scaled by wet later, so dividing by it here leaves the drums at drumWet.
    // For the menu loop that is 0.3 / 0.45, or two thirds. It needs a wet above zero.
    send.mixIn(drums, drumWet / wet);
    const Buffer space = reverbed(send, room);
    const float spaceLevel = rmsOf(space);
    tonal.mixIn(drums, 1.0f);
    // Brings the reverb to wet times the dry level, whatever gain the room adds. With wet 0.45,
    // dry 0.2 and space 0.1 the factor is 0.9, giving 0.09. A silent reverb is skipped, as it
    // would divide by zero.
    if (spaceLevel > 0) tonal.mixIn(space, wet * dryLevel / spaceLevel);
    // The offset goes first, so that the final level is set on the waveform that is kept.
    removeDc(tonal);
    normalize(tonal, 0.5f);
    // The tonal buffer is moved out, so finish() is the last call on a Song.
    return toClip(std::string(name), std::move(tonal));
  }

  // The buffers are sized from beatFrames and beats, and members are initialised in declaration
  // order, so these two must stay ahead of them.
  std::size_t beatFrames;
  int beats;
  Buffer tonal, drums;
  Noise noise;
};

}  // namespace

// Dreamy and slow: Fmaj7 – Dm7 – B♭maj7 – C, a flute over a piano arpeggio and a soft pad.
AudioClipPtr musicMenu() {
  // Sixteen beats of 0.75 seconds make a loop of 12 seconds.
  Song s(80, 4, 0x6d656e75);
  const Chord chords[] = {{{53, 57, 60, 64}, 41},
                          {{50, 53, 57, 60}, 38},
                          {{46, 50, 53, 57}, 34},
                          {{48, 52, 55, 60}, 36}};
  // Each row takes the first, third and fourth notes of its chord, then the second an octave up:
  // {53, 57, 60, 64} gives 53, 60, 64, 69. A changed chord needs its row changed too.
  const int arpeggio[4][4] = {
      {53, 60, 64, 69}, {50, 57, 60, 65}, {46, 53, 57, 62}, {48, 55, 60, 64}};
  for (int bar = 0; bar < 4; ++bar) {
    const double b0 = bar * 4.0;
    const Chord& c = chords[bar];
    s.chord(pad, c.notes, b0, 4.0, 0.45f, 0.6f);
    for (int k = 0; k < 4; ++k) {
      // A note lasts 1.6 beats and so rings into the next one, while the pan alternates between
      // the sides.
      PlayedNote n{s.at(b0 + k), midiHz(arpeggio[bar][k]), 1.6 * s.beatSeconds(),
                   k == 0 ? 0.5f : 0.38f, k % 2 ? 0.3f : -0.3f};
      epiano(s.tonal, n);
    }
    // The root holds for most of the bar, and the fifth above it (7 semitones) leads into the
    // next.
    playNotes(s.tonal, bass, {{b0, 2.8, c.root, 0.8f}, {b0 + 3, 0.9, c.root + 7, 0.55f}},
              s.beatFrames, 1.0f);
    // The extra half beat puts the louder hits between the beats. In the last bar the final hit
    // falls on 12 + 3.5 + 0.5 = 16, the loop's own length, so it depends on the circular buffer.
    for (int k = 0; k < 8; ++k)
      shaker(s.drums, s.at(b0 + 0.5 * k + 0.5), k % 2 ? 0.08f : 0.14f, s.noise);
  }
  // Columns are beat, length, MIDI note and velocity, with beats counted from the start of the
  // loop, not of the bar. The last note starts at 14 and lasts 2, ending exactly at the loop
  // point.
  const std::vector<NoteEvent> melody = {
      {0, 1, 69, 0.8f},   {1, 1, 72, 0.75f},    {2, 1.5, 76, 0.85f},   {3.5, 0.5, 74, 0.6f},
      {4, 1.5, 72, 0.8f}, {5.5, 0.5, 69, 0.6f}, {6, 2, 65, 0.7f},      {8, 1, 74, 0.8f},
      {9, 1, 77, 0.8f},   {10, 1.5, 74, 0.75f}, {11.5, 0.5, 72, 0.6f}, {12, 1, 72, 0.75f},
      {13, 1, 70, 0.7f},  {14, 2, 67, 0.65f},
  };
  playNotes(s.tonal, flute, melody, s.beatFrames, 1.0f, 0.1f);
  return s.finish(sounds::kMusicMenu, 0.45f, 0.85f, 0.3f);
}

// Easy driving: G – Em – C – D with a bell melody, piano stabs and a light beat.
AudioClipPtr musicCruise() {
  Song s(100, 4, 0x63727569);
  const Chord chords[] = {
      {{59, 62, 67}, 43}, {{59, 64, 67}, 40}, {{60, 64, 67}, 36}, {{57, 62, 66}, 38}};
  for (int bar = 0; bar < 4; ++bar) {
    const double b0 = bar * 4.0;
    const Chord& c = chords[bar];
    s.chord(epiano, c.notes, b0, 1.2, 0.55f);
    s.chord(epiano, c.notes, b0 + 1.5, 0.4, 0.35f);
    s.chord(epiano, c.notes, b0 + 2.5, 1.2, 0.45f);
    // The two lowest chord notes, an octave down, fill in under the short piano stabs.
    s.chord(pad, {c.notes[0] - 12, c.notes[1] - 12}, b0, 4.0, 0.25f);
    // Root, root, fifth, then the octave half a beat before the next bar.
    playNotes(s.tonal, bass,
              {{b0, 0.9, c.root, 0.85f},
               {b0 + 1.5, 0.4, c.root, 0.6f},
               {b0 + 2, 0.9, c.root + 7, 0.7f},
               {b0 + 3.5, 0.4, c.root + 12, 0.55f}},
              s.beatFrames, 1.0f);
    kick(s.drums, s.at(b0), 0.8f);
    kick(s.drums, s.at(b0 + 2.5), 0.6f);
    snare(s.drums, s.at(b0 + 1), 0.5f, s.noise);
    snare(s.drums, s.at(b0 + 3), 0.55f, s.noise);
    for (int k = 0; k < 8; ++k)
      hat(s.drums, s.at(b0 + 0.5 * k), k % 2 ? 0.5f : 0.3f, false, s.noise);
  }
  const std::vector<NoteEvent> melody = {
      {0, 0.5, 74, 0.7f}, {0.5, 0.5, 71, 0.6f}, {1, 1, 74, 0.75f},    {2, 1, 79, 0.8f},
      {3, 0.5, 78, 0.6f}, {3.5, 0.5, 76, 0.6f}, {4, 1.5, 76, 0.75f},  {5.5, 0.5, 71, 0.55f},
      {6, 2, 67, 0.65f},  {8, 0.5, 72, 0.7f},   {8.5, 0.5, 76, 0.6f}, {9, 1, 79, 0.8f},
      {10, 1, 76, 0.7f},  {11, 1, 72, 0.65f},   {12, 1, 74, 0.75f},   {13, 1, 78, 0.7f},
      {14, 1, 81, 0.8f},  {15, 1, 78, 0.6f},
  };
  playNotes(s.tonal, bell, melody, s.beatFrames, 0.8f, -0.15f);
  return s.finish(sounds::kMusicCruise, 0.3f, 0.75f, 0.12f);
}

// Busy streets: D – A – Bm – G twice, four on the floor, an octave bass and a lead.
AudioClipPtr musicRush() {
  // Eight bars at 120 bpm are 32 beats, or 16 seconds; the four chords are used twice through bar
  // % 4.
  Song s(120, 8, 0x72757368);
  const Chord chords[] = {
      {{62, 66, 69}, 38}, {{61, 64, 69}, 45}, {{62, 66, 71}, 47}, {{62, 67, 71}, 43}};
  for (int bar = 0; bar < 8; ++bar) {
    const double b0 = bar * 4.0;
    const Chord& c = chords[bar % 4];
    // The stabs fall half a beat after the kicks, so the two alternate.
    for (int k = 0; k < 4; ++k) s.chord(pluck, c.notes, b0 + k + 0.5, 0.35, 0.5f, 0.7f);
    s.chord(pad, {c.notes[0] - 12, c.notes[2] - 12}, b0, 4.0, 0.3f);
    // Even half beats play the root and odd ones the octave, softer: 38, 50, 38, 50 in the first
    // bar.
    for (int k = 0; k < 8; ++k)
      playNotes(s.tonal, bass,
                {{b0 + 0.5 * k, 0.4, c.root + (k % 2 ? 12 : 0), k % 2 ? 0.6f : 0.85f}},
                s.beatFrames, 1.0f);
    for (int k = 0; k < 4; ++k) kick(s.drums, s.at(b0 + k), 0.85f);
    snare(s.drums, s.at(b0 + 1), 0.6f, s.noise);
    snare(s.drums, s.at(b0 + 3), 0.65f, s.noise);
    // The flag is true just for k = 7, the hit at b0 + 3.5, so it is set once a bar.
    for (int k = 0; k < 8; ++k)
      hat(s.drums, s.at(b0 + 0.5 * k), k % 2 ? 0.55f : 0.25f, k % 2 == 1 && k == 7, s.noise);
    // Quarter-beat steps with the accent on k = 2, 6, 10 and 14, halfway through the beats.
    for (int k = 0; k < 16; ++k)
      shaker(s.drums, s.at(b0 + 0.25 * k), k % 4 == 2 ? 0.2f : 0.1f, s.noise);
  }
  const std::vector<NoteEvent> phraseA = {
      {0, 0.5, 78, 0.8f},   {0.5, 0.5, 81, 0.7f}, {1, 0.5, 78, 0.7f},  {1.5, 0.5, 76, 0.6f},
      {2, 1, 74, 0.8f},     {3, 1, 69, 0.6f},     {4, 0.5, 73, 0.7f},  {4.5, 0.5, 76, 0.7f},
      {5, 1, 81, 0.8f},     {6, 1, 76, 0.7f},     {7, 1, 73, 0.6f},    {8, 0.5, 74, 0.7f},
      {8.5, 0.5, 78, 0.7f}, {9, 1, 83, 0.85f},    {10, 0.5, 81, 0.7f}, {10.5, 0.5, 78, 0.6f},
      {11, 1, 74, 0.7f},    {12, 1, 71, 0.65f},   {13, 0.5, 74, 0.6f}, {13.5, 0.5, 76, 0.6f},
      {14, 2, 74, 0.7f},
  };
  std::vector<NoteEvent> melody = phraseA;
  // Repeats the first 8 beats of the phrase 16 beats later, where the same chords come round
  // again. The copy fills beats 16 to 24, and the separate ending takes 24 to 32.
  for (auto e : phraseA)
    if (e.beat < 8) melody.push_back({e.beat + 16, e.length, e.midi, e.velocity});
  const std::vector<NoteEvent> endingB = {
      {24, 1, 78, 0.75f}, {25, 0.5, 76, 0.6f}, {25.5, 0.5, 74, 0.6f},
      {26, 2, 71, 0.7f},  {28, 0.5, 71, 0.6f}, {28.5, 0.5, 74, 0.6f},
      {29, 1, 79, 0.8f},  {30, 1, 78, 0.7f},   {31, 1, 76, 0.65f},
  };
  melody.insert(melody.end(), endingB.begin(), endingB.end());
  playNotes(s.tonal, hollowLead, melody, s.beatFrames, 0.9f, 0.1f);
  return s.finish(sounds::kMusicRush, 0.22f, 0.7f, 0.08f);
}

// After dark: Am7 – Fmaj7 – Cmaj7 – G6, a mellow piano, a swung beat and a sparse bell.
AudioClipPtr musicNight() {
  Song s(90, 4, 0x6e696768);
  const Chord chords[] = {
      {{57, 60, 64, 67}, 45}, {{53, 57, 60, 64}, 41}, {{55, 59, 64}, 48}, {{55, 59, 62, 64}, 43}};
  // Off-beats fall 0.58 of the way through the beat instead of 0.5, about 53 ms late at 90 bpm.
  // Piano, bass, kick and hats share this value so that they strike together; the melody keeps to
  // straight halves.
  const double swing = 0.58;
  for (int bar = 0; bar < 4; ++bar) {
    const double b0 = bar * 4.0;
    const Chord& c = chords[bar];
    s.chord(epiano, c.notes, b0, 1.8, 0.5f);
    s.chord(epiano, c.notes, b0 + 2 + swing, 1.2, 0.35f);
    // The lowest note drops an octave and the second stays, so the pad is wide: 45 and 60 in the
    // first bar.
    s.chord(pad, {c.notes[0] - 12, c.notes[1]}, b0, 4.0, 0.22f, 0.8f);
    playNotes(s.tonal, bass, {{b0, 2.2, c.root, 0.85f}, {b0 + 2 + swing, 1.2, c.root, 0.6f}},
              s.beatFrames, 1.0f);
    kick(s.drums, s.at(b0), 0.7f);
    kick(s.drums, s.at(b0 + 2 + swing), 0.5f);
    snare(s.drums, s.at(b0 + 1), 0.35f, s.noise);
    snare(s.drums, s.at(b0 + 3), 0.4f, s.noise);
    for (int k = 0; k < 4; ++k) {
      hat(s.drums, s.at(b0 + k), 0.3f, false, s.noise);
      hat(s.drums, s.at(b0 + k + swing), 0.2f, false, s.noise);
    }
  }
  // The tune rests on the first half beat and ends at beat 14, so 2.5 beats stay free of melody
  // across the loop point.
  const std::vector<NoteEvent> melody = {
      {0.5, 1, 76, 0.6f},   {1.5, 0.5, 79, 0.55f}, {2, 1, 76, 0.6f},     {3, 1, 74, 0.5f},
      {4.5, 1.5, 72, 0.6f}, {6, 2, 69, 0.55f},     {8.5, 0.5, 71, 0.5f}, {9, 0.5, 72, 0.55f},
      {9.5, 1.5, 76, 0.6f}, {11, 1, 79, 0.55f},    {12, 1.5, 74, 0.6f},  {13.5, 0.5, 76, 0.5f},
  };
  playNotes(s.tonal, bell, melody, s.beatFrames, 0.7f, 0.2f);
  return s.finish(sounds::kMusicNight, 0.42f, 0.85f, 0.2f);
}

}  // namespace game::recipes
