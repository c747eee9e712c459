#include "engine/store/settings_store.hpp"

#include <exception>
#include <system_error>

#include "engine/core/log.hpp"
#include "engine/store/file_aside.hpp"

namespace cb {

namespace {
SettingsStore* gCurrent = nullptr;
}  // namespace

SettingsStore* SettingsStore::current() { return gCurrent; }
void SettingsStore::setCurrent(SettingsStore* store) { gCurrent = store; }

std::unique_ptr<SettingsStore> SettingsStore::open(const std::filesystem::path& file) {
  std::unique_ptr<SettingsStore> store(new SettingsStore(file));
  try {
    store->start();
  } catch (const std::exception& e) {
    store->file_.reset();
    store->values_.clear();
    store->mode_ = StoreMode::MemoryOnly;
    logError("settings store: cannot open " + file.string() + " (" + e.what() +
             "); keeping values in memory only");
  }
  return store;
}

SettingsStore::~SettingsStore() {
  if (mode_ != StoreMode::Persistent || unsaved_.empty()) return;
  if (FileError error = file_->writeAll(values_, unsaved_)) {
    logError("settings store: " + std::to_string(unsaved_.size()) +
             " changes could not be saved to " + path_.string() + " (" + error.what + ")");
  }
}

void SettingsStore::start() {
  std::string why;
  startOnFile(why);
  if (std::size_t skipped = file_ ? static_cast<std::size_t>(file_->skippedRows()) : 0;
      skipped > 0) {
    logWarning("settings store: ignored " + std::to_string(skipped) + " rows of " + path_.string() +
               " that hold no readable setting");
  }
  switch (mode_) {
    case StoreMode::Persistent:
      break;
    case StoreMode::ReadOnly:
      logWarning("settings store: cannot write " + path_.string() + " (" + why +
                 "); reading the stored values and keeping changes in memory");
      break;
    case StoreMode::MemoryOnly:
      logError("settings store: cannot open " + path_.string() + " (" + why +
               "); keeping values in memory only");
      break;
  }
}

// Settles mode_ and file_; `why` says what kept the store from a writable file.
void SettingsStore::startOnFile(std::string& why) {
  std::error_code ec;
  if (auto dir = path_.parent_path(); !dir.empty()) {
    std::filesystem::create_directories(dir, ec);
    // Not fatal on its own: opening the file below tells whether the directory is usable.
    if (ec) why = "cannot create " + dir.string() + ": " + ec.message() + "; ";
  }
  lastTry_ = std::chrono::steady_clock::now();
  if (!takeLock(why)) {
    openReadOnly(true, why);
    mode_ = file_ ? StoreMode::ReadOnly : StoreMode::MemoryOnly;
    return;
  }
  FileError error;
  file_ = SettingsFile::open(path_, FileAccess::ReadWrite, values_, error);
  if (!file_ && error.damaged) {
    std::string asideWhy;
    auto aside = keepFileAside(path_, asideWhy);
    if (!aside) {
      why += error.what + "; the damaged file cannot be kept aside: " + asideWhy;
      mode_ = StoreMode::MemoryOnly;
      return;
    }
    logError("settings store: " + path_.string() + " is damaged (" + error.what + "); kept it as " +
             aside->string() + " and started a fresh store");
    file_ = SettingsFile::open(path_, FileAccess::ReadWrite, values_, error);
  }
  if (file_) {
    mode_ = StoreMode::Persistent;
    return;
  }
  why += error.what;
  if (!error.damaged) openReadOnly(error.busy, why);
  mode_ = file_ ? StoreMode::ReadOnly : StoreMode::MemoryOnly;
}

// False when another process holds the directory; a directory that cannot be locked at all (a
// missing one, a file system without flock) is no other game's and is opened as it is.
bool SettingsStore::takeLock(std::string& why) {
  if (lock_) return true;
  DirLock::Result result;
  std::string lockWhy;
  lock_ = DirLock::acquire(path_.parent_path(), result, lockWhy);
  lockedElsewhere_ = result == DirLock::Result::HeldElsewhere;
  if (lockedElsewhere_) why += lockWhy;
  return !lockedElsewhere_;
}

// Reads the file that cannot be written, leaving nothing beside it where possible: without locks
// or a -shm (immutable) when no journal holds changes the file lacks, else the ordinary read-only
// way, which needs a -shm. A file another process holds is never read without locks: it could
// give half-written pages.
void SettingsStore::openReadOnly(bool busy, std::string& why) {
  std::error_code ec;
  bool journalHasChanges = false;
  for (const char* suffix : {"-wal", "-journal"}) {
    auto size = std::filesystem::file_size(path_.string() + suffix, ec);
    if (!ec && size > 0) journalHasChanges = true;
  }
  std::vector<FileAccess> ways;
  if (!journalHasChanges && !busy) ways.push_back(FileAccess::Immutable);
  ways.push_back(FileAccess::ReadOnly);
  // In a directory that refuses writes the -shm cannot be made: lock-free reading is all there is.
  if (journalHasChanges && !busy) ways.push_back(FileAccess::Immutable);
  FileError error;
  for (FileAccess way : ways) {
    file_ = SettingsFile::open(path_, way, values_, error);
    if (file_ || error.damaged || error.busy) break;
  }
  if (!file_) why += "; reading: " + error.what;
}

const SettingValue* SettingsStore::find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

int SettingsStore::getInt(std::string_view key, int def) const {
  const SettingValue* value = find(key);
  const int* i = value != nullptr ? std::get_if<int>(value) : nullptr;
  return i != nullptr ? *i : def;
}

float SettingsStore::getFloat(std::string_view key, float def) const {
  const SettingValue* value = find(key);
  const float* f = value != nullptr ? std::get_if<float>(value) : nullptr;
  return f != nullptr ? *f : def;
}

std::string SettingsStore::getString(std::string_view key, std::string def) const {
  const SettingValue* value = find(key);
  const std::string* s = value != nullptr ? std::get_if<std::string>(value) : nullptr;
  return s != nullptr ? *s : def;
}

bool SettingsStore::hasKey(std::string_view key) const { return find(key) != nullptr; }

void SettingsStore::setInt(std::string_view key, int value) { set(key, SettingValue(value)); }
void SettingsStore::setFloat(std::string_view key, float value) { set(key, SettingValue(value)); }
void SettingsStore::setString(std::string_view key, std::string value) {
  set(key, SettingValue(std::move(value)));
}

std::vector<SettingEntry> SettingsStore::entries() const {
  std::vector<SettingEntry> out;
  out.reserve(values_.size());
  for (const auto& [key, value] : values_) out.push_back(SettingEntry{key, value});
  return out;
}

void SettingsStore::set(std::string_view key, SettingValue value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    it = values_.emplace(std::string(key), std::move(value)).first;
  } else if (sameSetting(it->second, value) && unsaved_.empty()) {
    return;  // already committed
  } else {
    it->second = std::move(value);
  }
  persist(it->first, it->second);
}

void SettingsStore::persist(const std::string& key, const SettingValue& value) {
  const bool savedBefore = allSaved();
  struct Notify {
    SettingsStore& store;
    bool before;
    ~Notify() {
      if (store.onSavedChanged_ && store.allSaved() != before)
        store.onSavedChanged_(store.allSaved());
    }
  } notify{*this, savedBefore};
  if (mode_ != StoreMode::Persistent) {
    unsaved_.insert(key);
    retryWritable();
    return;
  }
  FileError error;
  if (unsaved_.empty()) {
    error = file_->write(key, value);
  } else {
    // Changes the disk refused earlier go with this one, in the same transaction.
    unsaved_.insert(key);
    error = file_->writeAll(values_, unsaved_);
  }
  if (error) {
    unsaved_.insert(key);
    if (!writeFailing_) {
      writeFailing_ = true;
      logError("settings store: cannot write " + path_.string() + " (" + error.what +
               "); keeping values in memory");
    }
    return;
  }
  if (writeFailing_) {
    writeFailing_ = false;
    logInfo("settings store: writing " + path_.string() + " again; saved the " +
            std::to_string(unsaved_.size()) + " changes kept in memory");
  }
  unsaved_.clear();
}

// The file refused writes at start-up (a full disk, a read-only file, another game holding the
// directory): once a second at most, a write tries it again. When it takes writes, its values are
// read afresh and this session's changes go on top of them, in one transaction.
void SettingsStore::retryWritable() {
  auto now = std::chrono::steady_clock::now();
  if (now - lastTry_ < std::chrono::seconds(1)) return;
  lastTry_ = now;
  std::string why;
  if (!takeLock(why)) return;
  SettingsMap loaded;
  FileError error;
  auto file = SettingsFile::open(path_, FileAccess::ReadWrite, loaded, error);
  if (!file) return;
  for (const std::string& key : unsaved_) {
    if (auto it = values_.find(key); it != values_.end()) loaded.insert_or_assign(key, it->second);
  }
  if (error = file->writeAll(loaded, unsaved_); error) return;
  values_ = std::move(loaded);
  file_ = std::move(file);
  mode_ = StoreMode::Persistent;
  logInfo("settings store: writing " + path_.string() + " again; saved the " +
          std::to_string(unsaved_.size()) + " changes kept in memory");
  unsaved_.clear();
  writeFailing_ = false;
}

}  // namespace cb
