/*
 * Stores synthesized clips as a raw header, the name and the 16-bit samples, and reads them back
 * only if every check agrees. keyHash() serves twice: in the file name, so that different recipes
 * get different files, and in the header, so that a file under the wrong name is refused. load()
 * answers any mismatch with nullptr, and store() reports failure by its result, so a caller can
 * carry on without the cache.
 */
#include "engine/audio/clip_cache.hpp"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

#include "engine/core/log.hpp"

namespace cb {

namespace {

constexpr std::array<char, 8> kMagic{'C', 'B', 'C', 'L', 'I', 'P', '0', '2'};

// Written to disk byte for byte, so field order and sizes are the file format, in the machine's
// own byte order. The last field brings the size to 56 bytes, a multiple of 8, without hidden
// padding. A changed layout needs a different magic, or old files would still pass that test.
struct Header {
  std::array<char, 8> magic;
  std::uint64_t keyHash;
  std::uint64_t frames;
  std::uint64_t checksum;
  std::uint32_t sampleRate;
  std::uint32_t channels;
  std::uint32_t seamless;
  std::uint32_t nameLength;
  float stepSize;  // the samples are 16-bit steps of this size
  std::uint32_t reserved;
};

// Cheap enough to run over tens of megabytes at start-up, and catches a flipped or zeroed block.
std::uint64_t checksumOf(const std::vector<std::int16_t>& samples) {
  // Each step depends on the one before, so swapped samples change the result as well as altered
  // ones.
  std::uint64_t h = 0x9e3779b97f4a7c15ull;
  for (std::int16_t s : samples)
    h = (h ^ static_cast<std::uint16_t>(s)) * 0x100000001b3ull + (h >> 29);
  return h;
}

std::string hex(std::uint64_t v) {
  // Sixteen digits and the terminator; zero padding keeps the length fixed, so 255 becomes
  // 00000000000000ff.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

}  // namespace

std::uint64_t ClipCache::keyHash(std::string_view recipeKey) {
  // FNV-1a over the key and the rate the clip is made at.
  std::uint64_t h = 0xcbf29ce484222325ull;
  auto mix = [&h](unsigned char c) { h = (h ^ c) * 0x100000001b3ull; };
  for (char c : recipeKey) mix(static_cast<unsigned char>(c));
  for (char c : std::to_string(AudioClip::kSampleRate)) mix(static_cast<unsigned char>(c));
  return h;
}

std::filesystem::path ClipCache::fileFor(std::string_view name, std::string_view recipeKey) const {
  return folder_ / (std::string(name) + "-" + hex(keyHash(recipeKey)) + ".clip");
}

AudioClipPtr ClipCache::load(std::string_view name, std::string_view recipeKey) const {
  std::ifstream in(fileFor(name, recipeKey), std::ios::binary);
  if (!in) return nullptr;
  Header h{};
  if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return nullptr;
  // The name length and frame count are checked before they size the buffers below. With at most
  // 2^32 frames and two channels, the product stays within 64 bits.
  if (h.magic != kMagic || h.keyHash != keyHash(recipeKey) ||
      h.sampleRate != AudioClip::kSampleRate || (h.channels != 1 && h.channels != 2) ||
      h.nameLength != name.size() || h.frames > (1ull << 32))
    return nullptr;
  std::string storedName(h.nameLength, '\0');
  if (!in.read(storedName.data(), static_cast<std::streamsize>(storedName.size())) ||
      storedName != name)
    return nullptr;
  std::vector<std::int16_t> samples(static_cast<std::size_t>(h.frames) * h.channels);
  if (!in.read(reinterpret_cast<char*>(samples.data()),
               static_cast<std::streamsize>(samples.size() * sizeof(std::int16_t))))
    return nullptr;
  // Bytes left over after the samples also disqualify the file. The step test is written as a
  // negated range so that NaN, which fails every comparison, is refused too.
  if (in.peek() != std::char_traits<char>::eof() || checksumOf(samples) != h.checksum ||
      !(h.stepSize > 0 && h.stepSize < 1e3f))
    return nullptr;
  return std::make_shared<const AudioClip>(std::string(name), static_cast<int>(h.channels),
                                           std::move(samples), h.stepSize, h.seamless != 0);
}

bool ClipCache::store(const AudioClip& clip, std::string_view recipeKey) const {
  std::error_code ec;
  // An error here is not examined on its own: without the folder the open below fails and ok
  // becomes false.
  std::filesystem::create_directories(folder_, ec);
  const auto file = fileFor(clip.name(), recipeKey);
  // A name of its own per writer (process and call), so two runs storing the same clip at once
  // never write into one file.
  static std::atomic<unsigned> serial{0};
  // The temporary file sits beside the final one, hence on the same file system, where a rename
  // can replace the old file in one step.
  auto temp = file;
  temp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(serial.fetch_add(1));
  Header h{};
  h.magic = kMagic;
  h.keyHash = keyHash(recipeKey);
  h.frames = clip.frames();
  h.checksum = checksumOf(clip.steps());
  h.stepSize = clip.stepSize();
  h.sampleRate = AudioClip::kSampleRate;
  h.channels = static_cast<std::uint32_t>(clip.channels());
  h.seamless = clip.seamless() ? 1 : 0;
  h.nameLength = static_cast<std::uint32_t>(clip.name().size());
  bool ok;
  {
    // The inner scope closes the file before it is renamed. After a failed open or write the later
    // writes do nothing, so one test after the flush covers them all.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    out.write(clip.name().data(), static_cast<std::streamsize>(clip.name().size()));
    out.write(reinterpret_cast<const char*>(clip.steps().data()),
              static_cast<std::streamsize>(clip.steps().size() * sizeof(std::int16_t)));
    out.flush();
    ok = static_cast<bool>(out);
  }
  if (ok) std::filesystem::rename(temp, file, ec);
  if (!ok || ec) {
    // The file may not exist if the open failed; the outcome of this clean-up is ignored.
    std::filesystem::remove(temp, ec);
    logWarning("sound cache: could not keep '" + clip.name() + "' in " + folder_.string());
    return false;
  }
  return true;
}

}  // namespace cb
