/*
 * Writes a clip's samples as a 16-bit WAV: the header first, with its sizes worked out up front,
 * then the samples, converted once and written `repeats` times. The put helpers send out integers
 * low byte first whatever the host's order, as RIFF requires.
 */
#include "engine/audio/wav_file.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace cb {

namespace {

void put16(std::ofstream& f, std::uint16_t v) {
  const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
  f.write(b, 2);
}

void put32(std::ofstream& f, std::uint32_t v) {
  const char b[4] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                     static_cast<char>((v >> 16) & 0xff), static_cast<char>(v >> 24)};
  f.write(b, 4);
}

}  // namespace

bool writeWav(const std::filesystem::path& path, const AudioClip& clip, int repeats) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  repeats = std::max(1, repeats);
  const auto channels = static_cast<std::uint16_t>(clip.channels());
  const std::uint32_t dataBytes =
      static_cast<std::uint32_t>(clip.steps().size() * 2 * static_cast<std::size_t>(repeats));
  f.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the
  // data chunk's header make 36.
  put32(f, 36 + dataBytes);
  f.write("WAVEfmt ", 8);
  put32(f, 16);
  put16(f, 1);  // PCM
  put16(f, channels);
  put32(f, AudioClip::kSampleRate);
  put32(f, AudioClip::kSampleRate * channels * 2u);
  put16(f, static_cast<std::uint16_t>(channels * 2));
  put16(f, 16);
  f.write("data", 4);
  put32(f, dataBytes);
  std::vector<char> pcm;
  pcm.reserve(clip.steps().size() * 2);
  // The clip's steps are the file's, unless the clip is louder than -1..1.
  const float toFile = clip.stepSize() * AudioClip::kSteps;
  for (std::int16_t s : clip.steps()) {
    // Clamped before rounding, so a loud clip saturates instead of wrapping: with `toFile` 2, a
    // step of 20000 becomes 32767.
    const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(
        toFile == 1.0f ? s : std::lround(std::clamp(s * toFile, -32768.0f, 32767.0f))));
    pcm.push_back(static_cast<char>(v & 0xff));
    pcm.push_back(static_cast<char>(v >> 8));
  }
  for (int r = 0; r < repeats; ++r) f.write(pcm.data(), static_cast<std::streamsize>(pcm.size()));
  return static_cast<bool>(f);
}

}  // namespace cb
