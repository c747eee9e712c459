/*
 * Stores each download in a file named by a hash of its address and reads it back under a size
 * limit. A write goes to a temporary name of its own, is flushed to disk and then renamed into
 * place, so readers see the old file or the whole new one.
 */
#include "engine/net/web_cache.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

namespace cb {

namespace {

std::string hashName(std::string_view url) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : url) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::filesystem::path WebCache::fileFor(std::string_view url) const {
  return folder_ / (hashName(url) + ".cache");
}

std::optional<std::string> WebCache::read(std::string_view url, std::size_t maxBytes) const {
  if (!enabled()) return std::nullopt;
  std::error_code ec;
  auto path = fileFor(url);
  auto size = std::filesystem::file_size(path, ec);
  if (ec || size > maxBytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Counted again because the file may have been replaced since its size was asked.
  if (bytes.size() > maxBytes) return std::nullopt;
  return bytes;
}

bool WebCache::write(std::string_view url, std::string_view bytes) const {
  if (!enabled()) return false;
  static std::atomic<unsigned> counter{0};
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  auto final = fileFor(url);
  // Process id plus counter gives each write its own name, and O_EXCL refuses one that already
  // exists.
  auto temp = final;
  temp += ".part" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
  // `close` stands first so that the descriptor is released even after a failed write.
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(temp.c_str(), final.c_str()) == 0;
  if (!ok) std::filesystem::remove(temp, ec);
  return ok;
}

}  // namespace cb
