// citybus_soundbank_dump <folder>: writes every clip of the game's sounds as a WAV file, loops
// also played twice over (<name>_twice.wav) so the join can be heard, and prints each clip's
// levels and how long it took to make.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/audio/sound_bank.hpp"
#include "engine/audio/wav_file.hpp"
#include "game/state/sound_recipes.hpp"

namespace {

double dbfs(double v) { return v > 0 ? 20 * std::log10(v) : -120; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder(argv[1]);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    std::fprintf(stderr, "cannot make %s: %s\n", folder.string().c_str(), ec.message().c_str());
    return 1;
  }
  cb::SoundBank bank;
  game::registerSounds(bank);
  double total = 0;
  std::printf("%-14s %7s %3s %8s %8s %8s %8s\n", "clip", "seconds", "ch", "peak dB", "rms dB",
              "join", "make ms");
  for (const auto& name : bank.names()) {
    const auto t0 = std::chrono::steady_clock::now();
    auto clip = bank.clip(name);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    total += ms;
    if (!clip) continue;
    double peak = 0, sum = 0;
    for (float s : clip->samples()) {
      peak = std::max(peak, static_cast<double>(std::fabs(s)));
      sum += static_cast<double>(s) * s;
    }
    const double rms =
        clip->samples().empty() ? 0 : std::sqrt(sum / static_cast<double>(clip->samples().size()));
    // The step from the last frame back to the first: what a loop's join sounds like.
    double join = 0;
    if (clip->frames() > 1)
      for (int c = 0; c < clip->channels(); ++c)
        join = std::max(join, static_cast<double>(std::fabs(clip->sample(0, c) -
                                                            clip->sample(clip->frames() - 1, c))));
    std::printf("%-14s %7.2f %3d %8.1f %8.1f %8.4f %8.1f%s\n", name.c_str(), clip->length(),
                clip->channels(), dbfs(peak), dbfs(rms), join, ms,
                clip->seamless() ? "  loop" : "");
    // Names come from the bank's own list, never from outside.
    if (!cb::writeWav(folder / (name + ".wav"), *clip)) {
      std::fprintf(stderr, "cannot write %s\n", (folder / (name + ".wav")).string().c_str());
      return 1;
    }
    if (clip->seamless()) cb::writeWav(folder / (name + "_twice.wav"), *clip, 2);
  }
  std::printf("made in %.1f ms\n", total);
  return 0;
}
