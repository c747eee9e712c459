// Files beside or in place of the store that are not this store's: another database's -wal,
// another program's database, a FIFO. None is written into or waited on.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include "engine/core/log.hpp"
#include "engine/store/settings_store.hpp"
#include "store_test_support.hpp"

namespace cb {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

class ForeignFileTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::get().setEcho(false); }
  TempDir dir;
};

// The -wal of a database that is still open (so the log is not yet folded into its file).
std::string liveWalOf(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0", nullptr, nullptr,
               nullptr);
  sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  std::string wal = test::readBytes(file.string() + "-wal");
  sqlite3_close(db);
  return wal;
}

fs::path keptAside(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("settings.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
        name.find("-shm") == std::string::npos)
      return entry.path();
  }
  return {};
}

// Both are kept aside as found, with a message, and a fresh store starts; replaying another
// database's log over the settings would have lost every one of them without a word.
TEST_F(ForeignFileTest, AnotherDatabaseOrItsLogIsKeptAside) {
  struct Case {
    const char* what;
    bool foreignWal;
  };
  for (const Case& c : {Case{"another database's -wal beside the store", true},
                        Case{"another program's database in place of the store", false}}) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::string wal;
    if (c.foreignWal) {
      SettingsStore::open(dir.db())->setInt("coins", 5);
      wal = liveWalOf(dir.path() / "other.db",
                      "CREATE TABLE scores (x); INSERT INTO scores VALUES (1)");
      test::writeBytes(dir.db().string() + "-wal", wal);
    } else {
      ASSERT_EQ(test::execSql(dir.db(), "CREATE TABLE scores (x); INSERT INTO scores VALUES (1)"),
                "");
    }
    const std::string file = test::readBytes(dir.db());

    LogCapture log;
    auto store = SettingsStore::open(dir.db());
    EXPECT_EQ(store->mode(), StoreMode::Persistent);
    EXPECT_FALSE(store->hasKey("coins"));
    EXPECT_TRUE(log.contains("is damaged")) << (log.lines().empty() ? "" : log.lines()[0].text);
    fs::path aside = keptAside(dir.path());
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(test::readBytes(aside), file);
    if (c.foreignWal) {
      EXPECT_EQ(test::readBytes(aside.string() + "-wal"), wal);
      // The kept copy without the stray log still holds the settings.
      fs::remove(aside.string() + "-wal");
      fs::remove(aside.string() + "-shm");
      EXPECT_EQ(test::execSql(aside, "SELECT 1 FROM settings WHERE key = 'coins'"), "");
    }
    store->setInt("coins", 6);
    store.reset();
    EXPECT_EQ(SettingsStore::open(dir.db())->getInt("coins"), 6);
  }
}

// A FIFO named like the store (or like its -wal) would block the open for ever: it is refused at
// once, the game runs in memory, and the log says why.
TEST_F(ForeignFileTest, AFifoIsRefusedWithoutWaiting) {
  for (const char* suffix : {"", "-wal"}) {
    SCOPED_TRACE(std::string("FIFO at settings.db") + suffix);
    TempDir dir;
    ASSERT_EQ(mkfifo((dir.db().string() + suffix).c_str(), 0600), 0);
    LogCapture log;
    auto store = SettingsStore::open(dir.db());
    EXPECT_EQ(store->mode(), StoreMode::MemoryOnly);
    EXPECT_TRUE(log.contains("is not a regular file"));
    store->setInt("coins", 3);
    EXPECT_FALSE(store->allSaved());
    EXPECT_EQ(store->getInt("coins"), 3);
  }
}

}  // namespace
}  // namespace cb
