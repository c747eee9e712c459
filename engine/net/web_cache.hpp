#pragma once
// The small on-disk cache of downloads, so that a feed and icons seen once show offline on the
// next start. One file per address, named by a hash of it; only a complete download that passed
// its check is stored, written to a temporary file in the same folder and renamed over the old
// one, so a cut-off download or a crash never leaves a partial file under the real name.
// Files are read back only by the web client; nothing in them is trusted more than the network.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace cb {

class WebCache {
 public:
  // An empty folder disables the cache.
  explicit WebCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

  bool enabled() const { return !folder_.empty(); }
  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path fileFor(std::string_view url) const;

  // At most `maxBytes` (a larger file reads as absent).
  std::optional<std::string> read(std::string_view url, std::size_t maxBytes) const;
  bool write(std::string_view url, std::string_view bytes) const;

 private:
  std::filesystem::path folder_;
};

}  // namespace cb
