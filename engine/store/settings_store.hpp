#pragma once
// The game's persistent settings (coins, progress, options): typed ints, floats and strings by
// case-sensitive key, kept in one SQLite file.
//
// Reads come from memory, loaded at open. Every change is committed at once, in its own
// transaction, WAL journal with full sync: a value whose set call has returned survives a crash
// or a power cut. Writing a key's current value again costs nothing.
// A read of a missing key or of a key that holds another type gives the default.
// A damaged file is renamed aside (never deleted) and a fresh store started; a file or disk that
// refuses writes leaves the game running on the values in memory, said once in the log, and the
// store tries the file again on a later write (at most once a second) until it takes writes.
// One game per data directory: the store locks the file's directory; a second game on it reads
// the stored values and keeps its changes in memory (lockedElsewhere()). Nothing here throws.
//
// Main thread only: there is no locking.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/dir_lock.hpp"
#include "engine/store/settings_file.hpp"
#include "engine/store/settings_value.hpp"

namespace cb {

enum class StoreMode : std::uint8_t {
  Persistent,  // changes are committed to the file (those the disk refuses wait in memory)
  ReadOnly,    // the file was read but cannot be written: changes live in memory only
  MemoryOnly,  // the file could not be used at all: the store starts empty, in memory
};

class SettingsStore {
 public:
  // Opens (or creates, with its directory) the file, normally settingsFileIn(defaultDataDir()).
  // Always returns a usable store; mode() says how far the file could be used.
  // The store the game reads and writes: the app opens one and registers it here.
  static SettingsStore* current();
  static void setCurrent(SettingsStore* store);

  static std::unique_ptr<SettingsStore> open(const std::filesystem::path& file);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  int getInt(std::string_view key, int def) const;
  int getInt(std::string_view key) const { return getInt(key, 0); }
  float getFloat(std::string_view key, float def) const;
  float getFloat(std::string_view key) const { return getFloat(key, 0.0f); }
  std::string getString(std::string_view key, std::string def) const;
  std::string getString(std::string_view key) const { return getString(key, std::string()); }
  bool hasKey(std::string_view key) const;

  // A set replaces the key's value and its type.
  void setInt(std::string_view key, int value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string value);

  // Every setting, in key order (for the debug driver and inspector).
  std::vector<SettingEntry> entries() const;

  StoreMode mode() const { return mode_; }
  // Changes held in memory because the disk refused them; saved with the next write that succeeds.
  std::size_t unsavedCount() const { return unsaved_.size(); }
  const std::filesystem::path& file() const { return path_; }
  // True while every change is on disk: false from a write that did not reach it until one does.
  // False from the start when the file could not be opened for writing.
  bool allSaved() const { return mode_ == StoreMode::Persistent && unsaved_.empty(); }
  // Called when allSaved() changes, so the game can tell the player progress cannot be saved.
  void setOnSavedChanged(std::function<void(bool allSaved)> callback) {
    onSavedChanged_ = std::move(callback);
  }
  // Another process (another copy of the game) holds the data directory.
  bool lockedElsewhere() const { return lockedElsewhere_; }

 private:
  explicit SettingsStore(std::filesystem::path file) : path_(std::move(file)) {}
  void start();
  void startOnFile(std::string& why);
  void openReadOnly(bool busy, std::string& why);
  void set(std::string_view key, SettingValue value);
  void persist(const std::string& key, const SettingValue& value);
  void retryWritable();
  bool takeLock(std::string& why);
  const SettingValue* find(std::string_view key) const;

  std::filesystem::path path_;
  std::unique_ptr<SettingsFile> file_;
  SettingsMap values_;
  KeySet unsaved_;
  StoreMode mode_ = StoreMode::MemoryOnly;
  bool writeFailing_ = false;
  std::shared_ptr<DirLock> lock_;
  bool lockedElsewhere_ = false;
  std::chrono::steady_clock::time_point lastTry_;
  std::function<void(bool)> onSavedChanged_;
};

}  // namespace cb
