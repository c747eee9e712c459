#pragma once
// What the mixer plays: a voice is one clip playing with its own volume, pitch, pan and loop.

#include <cstdint>

#include "engine/audio/audio_clip.hpp"

namespace cb {

// 0 is "no voice"; ids are never reused within a mixer.
using VoiceId = std::uint32_t;

struct VoiceParams {
  float volume = 1;  // linear gain, 0 and up
  float pitch = 1;   // playback rate: 2 is an octave up and twice as fast; 0 holds the voice still
  // -1 left … 1 right, as a balance: the centre leaves both sides at full gain. The stereo hook a
  // later 3D placement writes into.
  float pan = 0;
  bool loop = false;
  bool paused = false;  // holds its place and outputs nothing
};

// A voice as the main thread sees it.
struct VoiceInfo {
  VoiceId id = 0;
  AudioClipPtr clip;
  VoiceParams params;
  double time = 0;  // seconds into the clip
};

}  // namespace cb
