// What one settings write costs through SettingsStore::setInt, next to the same write done with
// bare SQLite.
//
// How to read it: RawUpsert and StoreSetInt each commit one int per iteration to their own file in
// the same temp directory, with the same pragmas (WAL journal, synchronous=FULL), the same table
// and the same prepared upsert, so both pay the same fsync. They run in alternating rounds, and the
// last line prints the median time per write of each and "store/raw ratio": what the store adds
// on top of SQLite (the in-memory map, the unchanged-value check). It should stay at or below 1.3.
// Times are wall-clock (the write waits on the disk, not the CPU); run on an idle machine.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/store/settings_store.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 9;
constexpr int kKeys = 16;

fs::path gDir;

std::array<std::string, kKeys> keys() {
  std::array<std::string, kKeys> out;
  for (int i = 0; i < kKeys; ++i) out[i] = "key." + std::to_string(i);
  return out;
}

fs::path freshFile(const char* name) {
  fs::path file = gDir / name;
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
  return file;
}

void rawUpsert(benchmark::State& state) {
  const fs::path file = freshFile("raw.db");
  sqlite3* db = nullptr;
  sqlite3_open_v2(
      file.c_str(), &db,
      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
      nullptr);
  sqlite3_busy_timeout(db, 250);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  sqlite3_exec(db,
               "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) "
               "WITHOUT ROWID",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* upsert = nullptr;
  sqlite3_prepare_v3(db,
                     "INSERT INTO settings (key, type, value) VALUES (?1, ?2, ?3) "
                     "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                     -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
  const auto names = keys();
  int value = 0;
  for (auto _ : state) {
    const std::string& key = names[value % kKeys];
    sqlite3_bind_text64(upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_text64(upsert, 2, "int", 3, SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int(upsert, 3, ++value);
    if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
    sqlite3_reset(upsert);
  }
  sqlite3_finalize(upsert);
  sqlite3_close(db);
}

void storeSetInt(benchmark::State& state) {
  auto store = cb::SettingsStore::open(freshFile("store.db"));
  if (store->mode() != cb::StoreMode::Persistent)
    state.SkipWithError("the store could not open its file");
  const auto names = keys();
  int value = 0;
  for (auto _ : state) {
    ++value;
    store->setInt(names[value % kKeys], value);
  }
  if (store->unsavedCount() != 0) state.SkipWithError("some writes were refused");
}

// Prints what Google Benchmark prints, then the median of each benchmark over the rounds and
// their ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      times_[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    auto median = [this](const std::string& name) {
      auto& t = times_[name];
      if (t.empty()) return 0.0;
      std::sort(t.begin(), t.end());
      return t[t.size() / 2];
    };
    double raw = median("RawUpsert");
    double store = median("StoreSetInt");
    if (raw <= 0 || store <= 0) {
      std::printf("store/raw ratio: not measured\n");
      return;
    }
    std::printf(
        "median per write: RawUpsert %.1f us, StoreSetInt %.1f us; store/raw ratio: %.3f (target "
        "<= 1.3)\n",
        raw, store, store / raw);
  }

 private:
  std::map<std::string, std::vector<double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
  cb::Log::get().setEcho(false);
  std::string pattern = (fs::temp_directory_path() / "cb-bench-store-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  gDir = pattern;
  // Alternating rounds, so a disk that slows down or speeds up during the run weighs on both alike.
  for (int round = 0; round < kRounds; ++round) {
    benchmark::RegisterBenchmark("RawUpsert", rawUpsert)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime()
        ->MinTime(0.3);
    benchmark::RegisterBenchmark("StoreSetInt", storeSetInt)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime()
        ->MinTime(0.3);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(gDir, ec);
  return 0;
}
