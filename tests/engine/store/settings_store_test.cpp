/*
 * Checks the settings store against a real SQLite file in a private temporary directory. Values go
 * in through the typed setters and come back either from the same store or from a new one opened
 * on the same path, so both the live view and the saved rows are tested. Two tests go round the
 * store: one watches the size of the -wal file to see whether a write took place, the other plants
 * rows with raw SQL before the store loads them.
 */
#include "engine/store/settings_store.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "engine/core/log.hpp"
#include "store_test_support.hpp"

namespace cb {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::get().setEcho(false); }
  // Can be called repeatedly in one test: each call gives a separate store on the same file, which
  // is how the tests look at what was really saved.
  std::unique_ptr<SettingsStore> open() { return SettingsStore::open(dir.db()); }
  TempDir dir;
};

// Each key read every way: a read with a wrong type or of a missing key gives the default, and
// the reads without a default give 0, 0 and "".
TEST_F(SettingsStoreTest, ReadsGiveTheValueOnlyForItsOwnType) {
  auto store = open();
  ASSERT_EQ(store->mode(), StoreMode::Persistent);
  store->setInt("coins", 5);
  store->setFloat("volume", 0.5f);
  store->setString("name", "Ruvi");

  struct Case {
    const char* key;
    bool has;
    int i;
    float f;
    const char* s;
    int iNoDefault;
    float fNoDefault;
    const char* sNoDefault;
  };
  // Every row is read with the defaults 7, 2.5f and "d", none of which is a stored value, so a
  // default can't be mistaken for a hit. For "volume" the int read gives 7 with a default and 0
  // without, while the float read gives 0.5f both times.
  const Case cases[] = {
      {"coins", true, 5, 2.5f, "d", 5, 0.0f, ""},
      {"volume", true, 7, 0.5f, "d", 0, 0.5f, ""},
      {"name", true, 7, 2.5f, "Ruvi", 0, 0.0f, "Ruvi"},
      {"Coins", false, 7, 2.5f, "d", 0, 0.0f, ""},  // keys are case-sensitive
      {"missing", false, 7, 2.5f, "d", 0, 0.0f, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(store->hasKey(c.key), c.has);
    EXPECT_EQ(store->getInt(c.key, 7), c.i);
    EXPECT_EQ(store->getFloat(c.key, 2.5f), c.f);
    EXPECT_EQ(store->getString(c.key, "d"), c.s);
    EXPECT_EQ(store->getInt(c.key), c.iNoDefault);
    EXPECT_EQ(store->getFloat(c.key), c.fNoDefault);
    EXPECT_EQ(store->getString(c.key), c.sNoDefault);
  }
}

// Awkward keys and values come back exactly after a reopen, with their types, listed in key order.
TEST_F(SettingsStoreTest, ValuesSurviveReopenExactly) {
  using namespace std::string_literals;
  // Rows must stay in byte order of their keys, because the check below compares by index with
  // what entries() returns. That is why "Coins" stands before "coins", and the empty key comes
  // first.
  const std::vector<SettingEntry> written = {
      {"", SettingValue(1)},
      {"'; DROP TABLE settings; --", SettingValue("'; DROP TABLE settings; --"s)},
      {"Coins", SettingValue(-1)},
      {"coins", SettingValue(INT_MAX)},
      {"debt", SettingValue(INT_MIN)},
      {"denormal", SettingValue(std::numeric_limits<float>::denorm_min())},
      {"empty", SettingValue(""s)},
      {"huge", SettingValue(std::numeric_limits<float>::max())},
      {"inf", SettingValue(std::numeric_limits<float>::infinity())},
      {"key with spaces", SettingValue(0.1f)},
      {"long", SettingValue(std::string(100000, 'x'))},
      {"minus.inf", SettingValue(-std::numeric_limits<float>::infinity())},
      {"minus.zero", SettingValue(-0.0f)},
      {"nan", SettingValue(std::numeric_limits<float>::quiet_NaN())},
      {"nul\0key"s, SettingValue("a\0b"s)},
      {"straße", SettingValue("Busfahrer 🚌"s)},
      {"zero", SettingValue(0)},
  };
  {
    auto store = open();
    // Both keys are written again by the loop, so an overwrite that left a second entry behind
    // would break the size check.
    store->setString("straße", "first a string");
    store->setInt("coins", 3);
    for (const auto& [key, value] : written) {
      // The visitor picks the setter by the type held in the variant. The key is captured with an
      // initializer because a structured binding can't be captured directly before C++20.
      std::visit(
          [&, &key = key](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int>) store->setInt(key, v);
            if constexpr (std::is_same_v<T, float>) store->setFloat(key, v);
            if constexpr (std::is_same_v<T, std::string>) store->setString(key, v);
          },
          value);
    }
  }
  auto reopened = open();
  ASSERT_EQ(reopened->mode(), StoreMode::Persistent);
  std::vector<SettingEntry> read = reopened->entries();
  ASSERT_EQ(read.size(), written.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    SCOPED_TRACE(written[i].key);
    EXPECT_EQ(read[i].key, written[i].key);
    // Plain == would not do here: NaN differs from itself, and -0.0f equals 0.0f although the sign
    // was lost.
    EXPECT_TRUE(sameSetting(read[i].value, written[i].value));
  }
  EXPECT_TRUE(std::isnan(reopened->getFloat("nan")));
  EXPECT_EQ(reopened->getInt("straße", -5), -5);  // the later type replaced the earlier one
  EXPECT_EQ(test::integrityCheck(dir.db()), "ok");
}

// Writing a key's current value again adds nothing to the journal; a new value does.
TEST_F(SettingsStoreTest, RewritingTheSameValueIsNotWritten) {
  auto store = open();
  store->setInt("coins", 1);
  store->setString("name", "Ruvi");
  const fs::path wal = dir.path() / "settings.db-wal";
  // Taken while the store is open and after both first writes, so any growth from here on comes
  // from the repeated ones.
  const auto before = fs::file_size(wal);
  for (int i = 0; i < 10; ++i) {
    store->setInt("coins", 1);
    store->setString("name", "Ruvi");
  }
  EXPECT_EQ(fs::file_size(wal), before);
  store->setInt("coins", 2);
  EXPECT_GT(fs::file_size(wal), before);
}

// Rows the store cannot read as a setting are left alone, counted in the log, and the rest load.
TEST_F(SettingsStoreTest, UnreadableRowsAreSkippedAndTheRestLoad) {
  // The temporary store is destroyed at the end of this statement, so it is closed before the raw
  // SQL runs.
  open()->setInt("coins", 12);
  // Each row fails in its own way: an unknown type name, 2^40 which doesn't fit a 32-bit int, text
  // under 'int', and a blob under 'string'. These are the 4 rows the log must count.
  ASSERT_EQ(test::execSql(
                dir.db(),
                "INSERT INTO settings VALUES ('flag', 'bool', 1), ('big', 'int', 1099511627776), "
                "('text.as.int', 'int', '12'), ('blob', 'string', x'00ff')"),
            "");
  LogCapture log;
  auto store = open();
  EXPECT_EQ(store->mode(), StoreMode::Persistent);
  EXPECT_EQ(store->getInt("coins"), 12);
  for (const char* key : {"flag", "big", "text.as.int", "blob"})
    EXPECT_FALSE(store->hasKey(key)) << key;
  EXPECT_TRUE(log.contains("ignored 4 rows"))
      << "log: " << (log.lines().empty() ? "" : log.lines()[0].text);
  // A key whose row was skipped can still be set; the new value must replace the unreadable row,
  // as a second store opened on the file shows.
  store->setInt("big", 4);
  EXPECT_EQ(open()->getInt("big"), 4);
}

}  // namespace
}  // namespace cb
