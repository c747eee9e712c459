#pragma once
// Writes a clip as a 16-bit PCM WAV file, so a person can listen to what the bank makes.

#include <filesystem>

#include "engine/audio/audio_clip.hpp"

namespace cb {

// False when the file cannot be written.
bool writeWav(const std::filesystem::path& path, const AudioClip& clip, int repeats = 1);

}  // namespace cb
