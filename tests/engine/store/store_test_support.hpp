#pragma once
// Helpers of the settings store tests: a private directory, file bytes, raw SQLite access, and
// running as an ordinary user so file permissions bite even when the tests run as root.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace cb::test {

namespace fs = std::filesystem;

// A fresh directory under the system temp directory, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const fs::path& path() const { return path_; }
  fs::path db() const { return path_ / "settings.db"; }
  // Names in the directory (not the paths), sorted.
  std::vector<std::string> names() const;

 private:
  fs::path path_;
};

std::string readBytes(const fs::path& file);
void writeBytes(const fs::path& file, std::string_view bytes);

// Runs one statement on the file with a plain SQLite connection; returns SQLite's error text or "".
std::string execSql(const fs::path& file, const char* sql);
// The first row of `PRAGMA integrity_check`: "ok" for a sound file.
std::string integrityCheck(const fs::path& file);

// While it lives, this process is subject to file permissions: when running as root it takes the
// effective ids of `nobody` and hands it `dir` first. ok() is false when that cannot be done.
class AsOrdinaryUser {
 public:
  explicit AsOrdinaryUser(const fs::path& dir);
  ~AsOrdinaryUser();
  AsOrdinaryUser(const AsOrdinaryUser&) = delete;
  AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;
  bool ok() const { return ok_; }

 private:
  bool dropped_ = false;
  bool ok_ = false;
};

}  // namespace cb::test
