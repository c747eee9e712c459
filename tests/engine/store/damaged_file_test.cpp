#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "engine/core/log.hpp"
#include "engine/store/settings_store.hpp"
#include "store_test_support.hpp"

namespace cb {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

std::string randomBytes(std::size_t count, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::string out(count, '\0');
  for (char& c : out) c = static_cast<char>(rng());
  return out;
}

// A real settings file of several pages, closed cleanly (so all of it is in the main file).
std::string realDatabase(const fs::path& file) {
  {
    auto store = SettingsStore::open(file);
    for (int i = 0; i < 300; ++i)
      store->setString("key." + std::to_string(i), std::string(200, 'a' + i % 26));
  }
  std::string bytes = test::readBytes(file);
  fs::remove(file);
  return bytes;
}

std::string wrongShape(const fs::path& file) {
  test::execSql(
      file, "CREATE TABLE settings (key TEXT, value); INSERT INTO settings VALUES ('coins', 5)");
  std::string bytes = test::readBytes(file);
  fs::remove(file);
  return bytes;
}

bool endsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The kept-aside database files of a directory (not their -wal and -shm companions).
std::vector<fs::path> keptFiles(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("settings.db.corrupt-", 0) == 0 && !endsWith(name, "-wal") &&
        !endsWith(name, "-shm") && !endsWith(name, "-journal")) {
      out.push_back(entry.path());
    }
  }
  return out;
}

class DamagedFileTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::get().setEcho(false); }

  TempDir dir;
};

// Whatever is wrong with the file, it is kept aside byte for byte, the log names the kept copy,
// and a fresh store starts that saves from then on.
TEST_F(DamagedFileTest, IsKeptAsideAndAFreshStoreStarts) {
  struct Case {
    const char* what;
    std::function<std::string(const fs::path&)> make;
    bool withWal;
  };
  const Case cases[] = {
      {"random bytes", [](const fs::path&) { return randomBytes(8192, 1); }, false},
      {"random bytes with a wal", [](const fs::path&) { return randomBytes(4096, 2); }, true},
      {"text file", [](const fs::path&) { return std::string("coins=500\nlevel=3\n"); }, false},
      {"real file cut in half",
       [](const fs::path& f) {
         std::string bytes = realDatabase(f);
         return bytes.substr(0, bytes.size() / 2);
       },
       false},
      {"real file cut inside its header",
       [](const fs::path& f) { return realDatabase(f).substr(0, 60); }, false},
      {"table of the wrong shape", wrongShape, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir caseDir;
    const fs::path db = caseDir.db();
    const std::string damaged = c.make(db);
    test::writeBytes(db, damaged);
    const std::string wal = randomBytes(1000, 3);
    if (c.withWal) test::writeBytes(fs::path(db.string() + "-wal"), wal);

    LogCapture log;
    auto store = SettingsStore::open(db);
    EXPECT_EQ(store->mode(), StoreMode::Persistent);
    EXPECT_TRUE(store->entries().empty());

    const std::vector<fs::path> kept = keptFiles(caseDir.path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(test::readBytes(kept[0]) == damaged)
        << "the kept file differs from the damaged one";
    if (c.withWal) {
      EXPECT_TRUE(test::readBytes(kept[0].string() + "-wal") == wal) << "the kept -wal differs";
    }
    EXPECT_EQ(log.count("kept it as " + kept[0].string()), 1);

    store->setInt("coins", 9);
    store.reset();
    LogCapture again;
    EXPECT_EQ(SettingsStore::open(db)->getInt("coins"), 9);
    EXPECT_FALSE(again.contains("damaged"));
  }
}

// An empty file is a database with nothing in it yet, not a damaged one.
TEST_F(DamagedFileTest, EmptyFileIsAFreshStore) {
  test::writeBytes(dir.db(), "");
  LogCapture log;
  auto store = SettingsStore::open(dir.db());
  EXPECT_EQ(store->mode(), StoreMode::Persistent);
  store->setInt("coins", 1);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(keptFiles(dir.path()).empty());
}

// Damage found again and again, faster than the clock ticks, never overwrites an older kept copy.
TEST_F(DamagedFileTest, EveryKeptCopyGetsItsOwnName) {
  std::vector<std::string> damaged;
  for (std::uint64_t round = 0; round < 3; ++round) {
    damaged.push_back(randomBytes(2048, 10 + round));
    test::writeBytes(dir.db(), damaged.back());
    SettingsStore::open(dir.db());
  }
  std::vector<std::string> kept;
  for (const auto& file : keptFiles(dir.path())) kept.push_back(test::readBytes(file));
  std::sort(kept.begin(), kept.end());
  std::sort(damaged.begin(), damaged.end());
  EXPECT_TRUE(kept == damaged) << kept.size() << " kept files";
}

}  // namespace
}  // namespace cb
