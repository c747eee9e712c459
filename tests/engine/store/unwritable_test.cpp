#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <functional>
#include <thread>

#include "engine/core/log.hpp"
#include "engine/store/settings_store.hpp"
#include "store_test_support.hpp"

namespace cb {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

class UnwritableTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::get().setEcho(false); }
};

// While it lives, every write that would grow a file fails as on a full disk (a file size limit of
// zero applies to root too); SIGXFSZ is ignored so the failure comes back as an error.
class DiskFull {
 public:
  DiskFull() {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit full = old_;
    full.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &full);
  }
  ~DiskFull() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  DiskFull(const DiskFull&) = delete;
  DiskFull& operator=(const DiskFull&) = delete;

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = SIG_DFL;
};

// A file or directory that refuses writes: the stored values are still read, changes live in
// memory, the log says so once, and the file is left exactly as it was.
TEST_F(UnwritableTest, ReadOnlyFileIsReadAndChangesStayInMemory) {
  struct Case {
    const char* what;
    bool fileReadOnly;
    bool dirReadOnly;
  };
  const Case cases[] = {
      {"read-only file", true, false},
      {"read-only directory", false, true},
      {"both read-only", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    test::AsOrdinaryUser user(dir.path());
    if (!user.ok())
      GTEST_SKIP() << "cannot run as an ordinary user here, so permissions cannot be tested";
    // Characters that mean something in a SQLite file: URI, which the read-only fallback uses.
    const fs::path data = dir.path() / "saves ?mode=rwc#%41";
    const fs::path db = data / "settings.db";
    {
      auto store = SettingsStore::open(db);
      ASSERT_EQ(store->mode(), StoreMode::Persistent);
      store->setInt("coins", 40);
      store->setString("name", "Ruvi");
    }
    if (c.fileReadOnly) fs::permissions(db, fs::perms::owner_read);
    if (c.dirReadOnly) fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
    {
      LogCapture log;
      auto store = SettingsStore::open(db);
      EXPECT_EQ(store->mode(), StoreMode::ReadOnly);
      EXPECT_EQ(store->getInt("coins"), 40);
      EXPECT_EQ(store->getString("name"), "Ruvi");
      for (int coins = 41; coins <= 45; ++coins) store->setInt("coins", coins);
      store->setInt("level", 2);
      EXPECT_EQ(store->getInt("coins"), 45);
      EXPECT_EQ(store->getInt("level"), 2);
      EXPECT_EQ(store->unsavedCount(), 2u);
      EXPECT_EQ(log.count("cannot write " + db.string()), 1);
      EXPECT_EQ(log.lines().size(), 1u);
    }
    fs::permissions(data, fs::perms::owner_all);
    fs::permissions(db, fs::perms::owner_read | fs::perms::owner_write);
    // Writable again, the file takes writes, whatever the read-only session left beside it.
    LogCapture log;
    auto store = SettingsStore::open(db);
    EXPECT_EQ(store->mode(), StoreMode::Persistent);
    EXPECT_EQ(store->getInt("coins"), 40);
    EXPECT_FALSE(store->hasKey("level"));
    store->setInt("coins", 46);
    EXPECT_EQ(SettingsStore::open(db)->getInt("coins"), 46);
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(data))
      names.push_back(entry.path().filename().string());
    EXPECT_EQ(names.size(), 3u) << "only the file and its -wal and -shm";
    EXPECT_EQ(dir.names(), std::vector<std::string>{data.filename().string()})
        << "nothing made beside it";
  }
}

// Journal files left read-only beside a writable file (as a session that could only read may
// leave them) do not keep the store from writing.
TEST_F(UnwritableTest, ReadOnlyJournalFilesDoNotBlockWrites) {
  TempDir dir;
  test::AsOrdinaryUser user(dir.path());
  if (!user.ok())
    GTEST_SKIP() << "cannot run as an ordinary user here, so permissions cannot be tested";
  SettingsStore::open(dir.db())->setInt("coins", 40);
  for (const char* suffix : {"-wal", "-shm"}) {
    const fs::path companion = dir.db().string() + suffix;
    test::writeBytes(companion, "");
    fs::permissions(companion, fs::perms::owner_read);
  }
  LogCapture log;
  auto store = SettingsStore::open(dir.db());
  EXPECT_EQ(store->mode(), StoreMode::Persistent);
  store->setInt("coins", 41);
  EXPECT_EQ(store->unsavedCount(), 0u);
  EXPECT_EQ(SettingsStore::open(dir.db())->getInt("coins"), 41);
  EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
}

// No file can be had at all: the game runs on an empty store in memory, said once.
TEST_F(UnwritableTest, UnusablePathRunsInMemory) {
  struct Case {
    const char* what;
    std::function<fs::path(const fs::path&)> block;  // returns the settings file to open
  };
  const Case cases[] = {
      {"data directory is a file",
       [](const fs::path& dir) {
         test::writeBytes(dir / "data", "not a directory");
         return dir / "data" / "settings.db";
       }},
      {"data directory below a file",
       [](const fs::path& dir) {
         test::writeBytes(dir / "data", "not a directory");
         return dir / "data" / "deeper" / "settings.db";
       }},
      {"settings file is a directory",
       [](const fs::path& dir) {
         fs::create_directory(dir / "settings.db");
         return dir / "settings.db";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path file = c.block(dir.path());
    const auto before = dir.names();
    LogCapture log;
    auto store = SettingsStore::open(file);
    EXPECT_EQ(store->mode(), StoreMode::MemoryOnly);
    for (int coins = 1; coins <= 5; ++coins) store->setInt("coins", coins);
    store->setString("name", "Ruvi");
    EXPECT_EQ(store->getInt("coins"), 5);
    EXPECT_EQ(store->getString("name"), "Ruvi");
    EXPECT_EQ(log.count("cannot open " + file.string()), 1);
    EXPECT_EQ(log.count("keeping values in memory only"), 1);
    EXPECT_EQ(log.lines().size(), 1u);
    store.reset();
    EXPECT_EQ(dir.names(), before);
  }
}

// A disk that refuses writes mid-game: values stay in memory, the log says so once, and the next
// write that goes through saves every change held back.
TEST_F(UnwritableTest, RefusedWritesAreSavedWhenTheDiskTakesWritesAgain) {
  TempDir dir;
  auto store = SettingsStore::open(dir.db());
  store->setInt("coins", 10);
  LogCapture log;
  {
    DiskFull full;
    store->setInt("coins", 11);
    store->setString("name", std::string(20000, 'r'));
    store->setFloat("speed", 1.5f);
    store->setInt("coins", 12);
    EXPECT_EQ(store->mode(), StoreMode::Persistent);
    EXPECT_EQ(store->unsavedCount(), 3u);
    EXPECT_EQ(store->getInt("coins"), 12);
    EXPECT_EQ(store->getFloat("speed"), 1.5f);
    EXPECT_EQ(log.count("cannot write " + dir.db().string()), 1);
    EXPECT_EQ(log.lines().size(), 1u);
  }
  store->setInt("level", 2);
  EXPECT_EQ(store->unsavedCount(), 0u);
  EXPECT_TRUE(log.contains("again"));
  store.reset();

  auto reopened = SettingsStore::open(dir.db());
  EXPECT_EQ(reopened->getInt("coins"), 12);
  EXPECT_EQ(reopened->getString("name"), std::string(20000, 'r'));
  EXPECT_EQ(reopened->getFloat("speed"), 1.5f);
  EXPECT_EQ(reopened->getInt("level"), 2);
  EXPECT_EQ(test::integrityCheck(dir.db()), "ok");
}

// A disk full when the game starts: the session is not stuck in memory, the first write a second
// after space returns saves everything, and until then every write says it was not saved.
TEST_F(UnwritableTest, ADiskFullAtStartUpIsTriedAgainWhenSpaceReturns) {
  TempDir dir;
  std::unique_ptr<SettingsStore> store;
  {
    DiskFull full;
    store = SettingsStore::open(dir.db());
    EXPECT_NE(store->mode(), StoreMode::Persistent);
    store->setInt("coins", 1);
    EXPECT_FALSE(store->allSaved());
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  store->setInt("level", 2);
  EXPECT_EQ(store->mode(), StoreMode::Persistent);
  EXPECT_TRUE(store->allSaved());
  store.reset();
  auto reopened = SettingsStore::open(dir.db());
  EXPECT_EQ(reopened->getInt("coins"), 1);
  EXPECT_EQ(reopened->getInt("level"), 2);
}

// Closing while the disk still refuses: the committed value stays, and the log counts what was
// lost.
TEST_F(UnwritableTest, ClosingWithRefusedWritesSaysWhatWasNotSaved) {
  TempDir dir;
  auto store = SettingsStore::open(dir.db());
  store->setInt("coins", 10);
  LogCapture log;
  {
    DiskFull full;
    store->setInt("coins", 11);
    store->setInt("level", 3);
    store.reset();
  }
  EXPECT_TRUE(log.contains("2 changes could not be saved"));
  auto reopened = SettingsStore::open(dir.db());
  EXPECT_EQ(reopened->getInt("coins"), 10);
  EXPECT_EQ(test::integrityCheck(dir.db()), "ok");
}

}  // namespace
}  // namespace cb
