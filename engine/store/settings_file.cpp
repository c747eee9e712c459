#include "engine/store/settings_file.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <limits>

#include "engine/core/log.hpp"

namespace cb {
namespace {

// Another process holding the file (a second copy of the game) makes a write wait at most this
// long before it fails and the value stays in memory until the next write.
constexpr int kBusyTimeoutMs = 250;

// The one table of the file. WITHOUT ROWID: the key is the row, as in a map.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, "
    "value) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO settings (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";

// A statement run once and finalized on every path out.
class Query {
 public:
  Query(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Query() { sqlite3_finalize(stmt_); }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;
  int prepared() const { return rc_; }
  int step() { return sqlite3_step(stmt_); }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_OK;
};

std::string columnText(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  if (text == nullptr) return {};
  return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}

// Only the unreserved characters and '/' pass through a file: URI as they are.
std::string immutableUri(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(file, ec);
  if (ec) absolute = file;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : absolute.string()) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri + "?immutable=1";
}

// A -wal or -shm left read-only (by a session that could only read) makes every write fail while
// the file itself is writable again; they take the file's own permissions back.
void letCompanionsBeWritten(const std::filesystem::path& file) {
  struct stat own {};
  if (stat(file.c_str(), &own) != 0 || faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0)
    return;
  for (const char* suffix : {"-wal", "-shm"}) {
    std::string companion = file.string() + suffix;
    if (faccessat(AT_FDCWD, companion.c_str(), F_OK, AT_EACCESS) != 0) continue;
    if (faccessat(AT_FDCWD, companion.c_str(), W_OK, AT_EACCESS) == 0) continue;
    if (chmod(companion.c_str(), own.st_mode & 07777) != 0) {
      logWarning("settings store: " + companion + " is read-only and cannot be made writable");
    }
  }
}

// SQLite would block for ever opening a FIFO named like the store, and cannot use a directory or a
// device: only regular files (or none) pass. Opened without blocking to look, then closed.
std::string notARegularFile(const std::filesystem::path& file) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    std::string name = file.string() + suffix;
    int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;  // missing, or unreadable: SQLite says which when it opens it
    struct stat info {};
    bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    if (!regular) return name + " is not a regular file";
  }
  return {};
}

bool hasNonEmptyWal(const std::filesystem::path& file) {
  std::error_code ec;
  auto size = std::filesystem::file_size(file.string() + "-wal", ec);
  return !ec && size > 0;
}

// Whether the database file by itself, its -wal ignored, holds the settings table.
bool fileAloneHasSettings(const std::filesystem::path& file);

std::optional<SettingValue> rowValue(sqlite3_stmt* stmt, SettingType type) {
  int stored = sqlite3_column_type(stmt, 2);
  switch (type) {
    case SettingType::Int: {
      if (stored != SQLITE_INTEGER) return std::nullopt;
      sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
      if (v < INT_MIN || v > INT_MAX) return std::nullopt;
      return SettingValue(static_cast<int>(v));
    }
    case SettingType::Float:
      // SQLite keeps a NaN as NULL.
      if (stored == SQLITE_NULL) return SettingValue(std::numeric_limits<float>::quiet_NaN());
      if (stored != SQLITE_FLOAT && stored != SQLITE_INTEGER) return std::nullopt;
      return SettingValue(static_cast<float>(sqlite3_column_double(stmt, 2)));
    case SettingType::String:
      if (stored != SQLITE_TEXT) return std::nullopt;
      return SettingValue(columnText(stmt, 2));
  }
  return std::nullopt;
}

bool fileAloneHasSettings(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(immutableUri(file).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                           nullptr);
  bool has = false;
  if (rc == SQLITE_OK) {
    Query table(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'settings'");
    has = table.prepared() == SQLITE_OK && table.step() == SQLITE_ROW;
  }
  sqlite3_close_v2(db);
  return has;
}

}  // namespace

std::unique_ptr<SettingsFile> SettingsFile::open(const std::filesystem::path& file,
                                                 FileAccess access, SettingsMap& values,
                                                 FileError& error) {
  int flags = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
  std::string name = file.string();
  switch (access) {
    case FileAccess::ReadWrite:
      flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
      break;
    case FileAccess::ReadOnly:
      flags |= SQLITE_OPEN_READONLY;
      break;
    case FileAccess::Immutable:
      flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
      name = immutableUri(file);
      break;
  }
  if (std::string why = notARegularFile(file); !why.empty()) {
    error = FileError{.code = SQLITE_CANTOPEN, .what = why};
    return nullptr;
  }
  if (access == FileAccess::ReadWrite) letCompanionsBeWritten(file);
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
  // Owns the handle even when opening failed: SQLite hands one back that must be closed.
  std::unique_ptr<SettingsFile> self(new SettingsFile(db));
  self->foreignWalPossible_ =
      access != FileAccess::Immutable && hasNonEmptyWal(file) && fileAloneHasSettings(file);
  if (rc != SQLITE_OK) {
    error = self->fail(rc, "opening");
    return nullptr;
  }
  SettingsMap loaded;
  error = self->setUp(access, loaded);
  if (error) return nullptr;
  values = std::move(loaded);
  return self;
}

SettingsFile::~SettingsFile() {
  for (sqlite3_stmt* stmt : {upsert_, begin_, commit_, rollback_}) sqlite3_finalize(stmt);
  sqlite3_close_v2(db_);
}

FileError SettingsFile::setUp(FileAccess access, SettingsMap& values) {
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  // Until the file has passed its checks, closing must not checkpoint: that would write a damaged
  // file's -wal into it and delete the -wal, and both are to be kept aside as found.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  writable_ = access == FileAccess::ReadWrite;
  if (writable_ && sqlite3_db_readonly(db_, "main") != 0) {
    // Stop before the first read: in WAL mode it would make a -shm (and -wal) beside the file,
    // read-only like it, and those would refuse writes even once the file takes them again.
    return FileError{.code = SQLITE_READONLY, .what = "the file refuses writes"};
  }
  {
    // Finished before the journal mode changes, which cannot happen inside its read.
    // The full check: the store is a few pages, and quick_check misses damage inside them.
    Query check(db_, "PRAGMA integrity_check(1)");
    if (check.prepared() != SQLITE_OK) return fail(check.prepared(), "checking");
    int rc = check.step();
    if (rc != SQLITE_ROW) return fail(rc, "checking");
    if (std::string verdict = columnText(check.get(), 0); verdict != "ok") {
      return FileError{
          .code = SQLITE_CORRUPT, .damaged = true, .what = "integrity_check: " + verdict};
    }
  }

  bool exists = false;
  if (FileError error = checkTable(exists)) return error;
  if (!exists && foreignWalPossible_) {
    // The file holds the settings table and its -wal takes it away: that log is another database's.
    return FileError{
        .code = SQLITE_CORRUPT, .damaged = true, .what = "its -wal belongs to another database"};
  }

  // Only a file that passed the checks is changed: a damaged one is kept aside as it was found.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  if (writable_) {
    Query wal(db_, "PRAGMA journal_mode=WAL");
    if (wal.prepared() != SQLITE_OK) return fail(wal.prepared(), "setting the WAL journal");
    int rc = wal.step();
    if (rc != SQLITE_ROW) return fail(rc, "setting the WAL journal");
    if (std::string mode = columnText(wal.get(), 0); mode != "wal") {
      logWarning("settings store: the WAL journal is not available here; journal mode stays " +
                 mode);
    }
  }
  if (int rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
      rc != SQLITE_OK) {
    return fail(rc, "setting full sync");
  }
  if (!exists && writable_) {
    // Two games starting on a new directory at once: the second finds the table made, not an error.
    const std::string create = std::string("BEGIN IMMEDIATE; ") + kCreateTable + "; COMMIT";
    if (int created = sqlite3_exec(db_, create.c_str(), nullptr, nullptr, nullptr);
        created != SQLITE_OK) {
      FileError error = fail(created, "creating the table");
      if (sqlite3_get_autocommit(db_) == 0)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return error;
    }
    exists = true;
  }
  if (exists) {
    if (FileError error = load(values)) return error;
  }
  if (writable_) return prepareWrites();
  return {};
}

FileError SettingsFile::checkTable(bool& exists) {
  Query info(db_, "PRAGMA table_info(settings)");
  if (info.prepared() != SQLITE_OK) return fail(info.prepared(), "reading the table shape");
  std::set<std::string, std::less<>> columns;
  bool keyIsTheKey = false;
  bool otherKey = false;
  int rc;
  while ((rc = info.step()) == SQLITE_ROW) {
    std::string name = columnText(info.get(), 1);
    bool inKey = sqlite3_column_int(info.get(), 5) != 0;
    if (inKey) (name == "key" ? keyIsTheKey : otherKey) = true;
    columns.insert(std::move(name));
  }
  if (rc != SQLITE_DONE) return fail(rc, "reading the table shape");
  exists = !columns.empty();
  if (!exists) {
    // A database with tables but not ours (another program's file, or another database's -wal
    // replayed over this one) is kept aside, not written into.
    Query other(db_, "SELECT name FROM sqlite_schema WHERE name NOT LIKE 'sqlite_%' LIMIT 1");
    if (other.prepared() != SQLITE_OK) return fail(other.prepared(), "reading the schema");
    int found = other.step();
    if (found == SQLITE_ROW) {
      return FileError{
          .code = SQLITE_CORRUPT,
          .damaged = true,
          .what = "it holds '" + columnText(other.get(), 0) + "' and no settings table"};
    }
    if (found != SQLITE_DONE) return fail(found, "reading the schema");
  }
  const std::set<std::string, std::less<>> expected = {"key", "type", "value"};
  if (exists && (columns != expected || !keyIsTheKey || otherKey)) {
    return FileError{
        .code = SQLITE_CORRUPT, .damaged = true, .what = "the settings table has the wrong shape"};
  }
  return {};
}

FileError SettingsFile::load(SettingsMap& values) {
  Query rows(db_, "SELECT key, type, value FROM settings");
  if (rows.prepared() != SQLITE_OK) return fail(rows.prepared(), "reading");
  int rc;
  while ((rc = rows.step()) == SQLITE_ROW) {
    std::optional<SettingValue> value;
    if (auto type = settingTypeFromName(columnText(rows.get(), 1)))
      value = rowValue(rows.get(), *type);
    if (!value) {
      ++skippedRows_;
      continue;
    }
    values.insert_or_assign(columnText(rows.get(), 0), std::move(*value));
  }
  if (rc != SQLITE_DONE) return fail(rc, "reading");
  return {};
}

FileError SettingsFile::prepareWrites() {
  auto prepare = [this](const char* sql, sqlite3_stmt** stmt) {
    return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
  };
  int rc = prepare(kUpsert, &upsert_);
  if (rc == SQLITE_OK) rc = prepare("BEGIN IMMEDIATE", &begin_);
  if (rc == SQLITE_OK) rc = prepare("COMMIT", &commit_);
  if (rc == SQLITE_OK) rc = prepare("ROLLBACK", &rollback_);
  return rc == SQLITE_OK ? FileError{} : fail(rc, "preparing writes");
}

FileError SettingsFile::upsert(std::string_view key, const SettingValue& value) {
  // SQLITE_STATIC: the key and value outlive the step; the statement is reset right after.
  sqlite3_bind_text64(upsert_, 1, key.data() != nullptr ? key.data() : "", key.size(),
                      SQLITE_STATIC, SQLITE_UTF8);
  std::string_view type = settingTypeName(settingType(value));
  sqlite3_bind_text64(upsert_, 2, type.data(), type.size(), SQLITE_STATIC, SQLITE_UTF8);
  if (const int* i = std::get_if<int>(&value)) {
    sqlite3_bind_int(upsert_, 3, *i);
  } else if (const float* f = std::get_if<float>(&value)) {
    sqlite3_bind_double(upsert_, 3, static_cast<double>(*f));
  } else {
    const std::string& s = std::get<std::string>(value);
    sqlite3_bind_text64(upsert_, 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
  }
  int rc = sqlite3_step(upsert_);
  FileError error = rc == SQLITE_DONE ? FileError{} : fail(rc, "writing");
  sqlite3_reset(upsert_);
  return error;
}

FileError SettingsFile::write(std::string_view key, const SettingValue& value) {
  if (!writable_) return FileError{.code = SQLITE_READONLY, .what = "the file is open read-only"};
  return upsert(key, value);
}

FileError SettingsFile::writeAll(const SettingsMap& values, const KeySet& keys) {
  if (!writable_) return FileError{.code = SQLITE_READONLY, .what = "the file is open read-only"};
  auto run = [](sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc;
  };
  if (int rc = run(begin_); rc != SQLITE_DONE) return fail(rc, "starting a transaction");
  FileError error;
  for (const std::string& key : keys) {
    auto it = values.find(key);
    if (it == values.end()) continue;
    if ((error = upsert(it->first, it->second))) break;
  }
  if (!error) {
    if (int rc = run(commit_); rc != SQLITE_DONE) error = fail(rc, "committing");
  }
  if (error && sqlite3_get_autocommit(db_) == 0) run(rollback_);
  return error;
}

FileError SettingsFile::fail(int rc, std::string_view doing) const {
  FileError error;
  error.code = rc;
  int primary = rc & 0xff;
  error.damaged = primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
  error.busy = primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
  error.what =
      std::string(doing) + ": " + (db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
  return error;
}

}  // namespace cb
