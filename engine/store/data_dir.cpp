/*
 * Builds the paths for the game's data directory and settings file, creating nothing on disk.
 * defaultDataDir takes the first base it can find, in order: environment, account home, current
 * directory.
 */
#include "engine/store/data_dir.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/core/log.hpp"

namespace cb {
namespace {

std::filesystem::path absoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return {};
  std::filesystem::path path(value);
  // An empty path stands for "not usable", so callers need one test for unset, empty and relative
  // values.
  return path.is_absolute() ? path : std::filesystem::path();
}

std::filesystem::path homeDir() {
  if (auto home = absoluteEnv("HOME"); !home.empty()) return home;
  // A relative HOME also ends up here, not just an unset one.
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
    return entry->pw_dir;
  }
  return {};
}

}  // namespace

std::filesystem::path defaultDataDir() {
  auto base = absoluteEnv("XDG_DATA_HOME");
  if (base.empty()) {
    auto home = homeDir();
    if (home.empty()) {
      logWarning(
          "data dir: neither XDG_DATA_HOME nor a home directory is known; using the current "
          "directory");
      home = ".";
    }
    base = home / ".local" / "share";
  }
  return base / kAppDataFolder;
}

std::filesystem::path settingsFileIn(const std::filesystem::path& dataDir) {
  return dataDir / kSettingsFileName;
}

}  // namespace cb
