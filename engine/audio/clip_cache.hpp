#pragma once
// Clips kept on disk between runs, so a recipe that takes long to synthesize (the music loops) is
// made once per machine. A file is named after the clip and the hash of its recipe key and the
// sample rate: a changed recipe (a new key) or rate never reads an old file. Files are written to a
// temporary name and renamed into place, so a reader sees a whole file or none; a file that is
// short, damaged or of another key is ignored (and overwritten by the next store).

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "engine/audio/audio_clip.hpp"

namespace cb {

class ClipCache {
 public:
  explicit ClipCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

  const std::filesystem::path& folder() const { return folder_; }
  // The file a clip of that name and recipe key is kept in.
  std::filesystem::path fileFor(std::string_view name, std::string_view recipeKey) const;

  // nullptr when there is no usable file.
  AudioClipPtr load(std::string_view name, std::string_view recipeKey) const;
  // False (with a log line) when the file could not be written; the clip is still good to use.
  bool store(const AudioClip& clip, std::string_view recipeKey) const;

  static std::uint64_t keyHash(std::string_view recipeKey);

 private:
  std::filesystem::path folder_;
};

}  // namespace cb
