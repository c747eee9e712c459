/*
 * Gives the store tests their temporary directories, whole-file reads and writes, SQLite access
 * that bypasses the store, and a temporary switch away from root. The SQLite helpers open and
 * close their own connection on each call, so they hold no lock between calls. Errors are reported
 * through return values or ok() rather than thrown by the clean-up code.
 */
#include "store_test_support.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace cb::test {

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "cb-store-XXXXXX").string();
  // mkdtemp replaces the X's in the string's own buffer. On failure path_ stays empty, and the
  // destructor then removes nothing.
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  if (path_.empty()) return;
  // Tests leave some of it read-only; give write permission back before removing.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  for (auto it = fs::recursive_directory_iterator(path_, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // This comes before the increment, which is the step that descends into a directory and needs
    // its read and search permission.
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(path_, ec);
}

std::vector<std::string> TempDir::names() const {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(path_, ec))
    out.push_back(entry.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that can't be opened reads as "", the same as an empty one.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string execSql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  std::string error;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
    error = sqlite3_errmsg(db);
  } else if (char* message = nullptr;
             sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    error = message != nullptr ? message : "error";
    sqlite3_free(message);
  }
  // Also needed after a failed open, since SQLite usually hands back a handle even then; closing
  // null does nothing.
  sqlite3_close(db);
  return error;
}

std::string integrityCheck(const fs::path& file) {
  sqlite3* db = nullptr;
  std::string verdict = "cannot open";
  // Without the create flag a missing file gives "cannot open" instead of a new empty database
  // that would pass.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    verdict = "cannot run";
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      verdict = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return verdict;
}

AsOrdinaryUser::AsOrdinaryUser(const fs::path& dir) {
  if (geteuid() != 0) {
    ok_ = true;
    return;
  }
  constexpr uid_t kNobody = 65534;
  constexpr gid_t kNoGroup = 65534;
  if (chown(dir.c_str(), kNobody, kNoGroup) != 0) return;
  // The group goes first: once the effective user is no longer root, the process may not be
  // allowed to change it.
  if (setegid(kNoGroup) != 0) return;
  if (seteuid(kNobody) != 0) {
    if (setegid(0) != 0) return;
    return;
  }
  dropped_ = true;
  // The temp directory's parents must let `nobody` through.
  ok_ = faccessat(AT_FDCWD, dir.c_str(), R_OK | W_OK | X_OK, AT_EACCESS) == 0;
}

AsOrdinaryUser::~AsOrdinaryUser() {
  if (!dropped_) return;
  // The reverse of the constructor's order: root is regained first, so that the group can be put
  // back.
  if (seteuid(0) != 0) return;
  if (setegid(0) != 0) return;
}

}  // namespace cb::test
