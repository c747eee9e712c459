#pragma once
// The SQLite file behind SettingsStore: opened with checks, loaded once, then written row by row.
// Internal to engine/store; SettingsStore decides what to do when any step fails.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/store/settings_value.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace cb {

using SettingsMap = std::map<std::string, SettingValue, std::less<>>;
using KeySet = std::set<std::string, std::less<>>;

enum class FileAccess : std::uint8_t {
  ReadWrite,  // created if missing; fails when the file refuses writes
  ReadOnly,
  Immutable,  // read without locks or a -shm: creates nothing beside the file
};

struct FileError {
  int code = 0;          // SQLite's extended result code
  bool damaged = false;  // not a usable settings database: keep it aside and start afresh
  bool busy = false;     // another connection holds the file
  std::string what;
  explicit operator bool() const { return code != 0 || damaged; }
};

class SettingsFile {
 public:
  // Opens the file, checks it (`PRAGMA integrity_check`, the table's shape, a -wal
  // that is not its own; only regular files are opened) and loads every row
  // into `values`. Returns null and fills `error` when any step fails.
  static std::unique_ptr<SettingsFile> open(const std::filesystem::path& file, FileAccess access,
                                            SettingsMap& values, FileError& error);
  ~SettingsFile();
  SettingsFile(const SettingsFile&) = delete;
  SettingsFile& operator=(const SettingsFile&) = delete;

  // Stored rows that could not be read as a setting (unknown type, value out of range); left as is.
  int skippedRows() const { return skippedRows_; }

  // One upsert in its own (autocommit) transaction.
  FileError write(std::string_view key, const SettingValue& value);
  // The given keys' current values, in one transaction: all of them or none.
  FileError writeAll(const SettingsMap& values, const KeySet& keys);

 private:
  explicit SettingsFile(sqlite3* db) : db_(db) {}
  FileError setUp(FileAccess access, SettingsMap& values);
  FileError checkTable(bool& exists);
  FileError load(SettingsMap& values);
  FileError prepareWrites();
  FileError upsert(std::string_view key, const SettingValue& value);
  FileError fail(int rc, std::string_view doing) const;

  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  bool writable_ = false;
  bool foreignWalPossible_ = false;  // a -wal is there and the file alone has the settings table
  int skippedRows_ = 0;
};

}  // namespace cb
