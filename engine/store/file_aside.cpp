/*
 * Moves a database and its journal files to an unused name in the same directory. keepFileAside
 * settles on the name first, then renames the main file and each companion found, recording the
 * moves so that a later failure can reverse them.
 */
#include "engine/store/file_aside.hpp"

#include <array>
#include <chrono>
#include <ctime>
#include <string_view>
#include <system_error>
#include <vector>

namespace cb {
namespace {

namespace fs = std::filesystem;

// The journal files SQLite keeps beside a database; a -wal left behind would be replayed into the
// fresh file that takes the old name, so they move with it or nothing moves.
constexpr std::array<std::string_view, 3> kCompanions = {"-wal", "-shm", "-journal"};

// Has one-second resolution, so two calls within a second give the same stamp; the numbered suffix
// separates them.
std::string utcStamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

fs::path withSuffix(const fs::path& file, std::string_view suffix) {
  fs::path out = file;
  out += suffix;
  return out;
}

// A rename would silently replace an existing file, so the companion names must be free too.
// symlink_status does not follow links, so a dangling link also counts as taken.
bool taken(const fs::path& candidate) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(candidate, ec))) return true;
  for (auto suffix : kCompanions) {
    if (fs::exists(fs::symlink_status(withSuffix(candidate, suffix), ec))) return true;
  }
  return false;
}

}  // namespace

std::optional<fs::path> keepFileAside(const fs::path& file, std::string& why) {
  const fs::path base = withSuffix(file, ".corrupt-" + utcStamp());
  fs::path aside = base;
  for (int n = 2; taken(aside); ++n) aside = withSuffix(base, "-" + std::to_string(n));

  std::vector<std::pair<fs::path, fs::path>> moved;
  // Goes backwards, so the main file gets its old name back last.
  auto undo = [&] {
    std::error_code ignored;
    for (auto it = moved.rbegin(); it != moved.rend(); ++it)
      fs::rename(it->second, it->first, ignored);
  };
  std::error_code ec;
  fs::rename(file, aside, ec);
  // Nothing has moved yet, so there is nothing to undo.
  if (ec) {
    why = "cannot rename it: " + ec.message();
    return std::nullopt;
  }
  moved.emplace_back(file, aside);
  for (auto suffix : kCompanions) {
    fs::path from = withSuffix(file, suffix);
    if (!fs::exists(fs::symlink_status(from, ec))) continue;
    fs::path to = withSuffix(aside, suffix);
    fs::rename(from, to, ec);
    if (ec) {
      why = "cannot rename " + from.string() + ": " + ec.message();
      undo();
      return std::nullopt;
    }
    moved.emplace_back(from, to);
  }
  return aside;
}

}  // namespace cb
