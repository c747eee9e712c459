/*
 * These tests log events through the static calls of the analytics object and check the lines that
 * reach disk. Writing happens on another thread, so each test has to settle when it may look: two
 * put a named pipe where the event file belongs, which holds the writer until the test reads, one
 * flushes before opening the files, and one waits for the dependency checks. The last test runs
 * the same static calls with no object alive.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>

#include "engine/core/log.hpp"
#include "packages/analytics/analytics.hpp"
#include "tests/packages/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using cb::Analytics;
using cb::AnalyticsOptions;
using cb::DependencyStatus;

std::vector<std::string> readLines(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// One event line: exactly these keys, in this order, of these kinds.
void expectWellFormed(const std::string& line, const std::string& session) {
  // With exceptions turned off, a broken line comes back as a discarded value, so the failure can
  // print the line. The ordered variant keeps keys as written; the plain json type would sort them
  // and hide a wrong order.
  auto j = nlohmann::ordered_json::parse(line, nullptr, false);
  ASSERT_FALSE(j.is_discarded()) << line;
  std::vector<std::string> keys;
  for (auto& [k, v] : j.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"time", "event", "parameter", "value", "session"}))
      << line;
  static const std::regex iso(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
  EXPECT_TRUE(std::regex_match(j["time"].get<std::string>(), iso)) << line;
  EXPECT_TRUE(j["value"].is_number_integer());
  EXPECT_EQ(j["session"], session);
}

// The event file is a pipe nobody reads yet: the writing thread blocks on it, as on a stalled
// disk, until the test opens the other end.
class StalledDisk {
 public:
  // The directory has to exist before the pipe can be made in it, and mkfifo fails if the path is
  // already taken, so build this before the Analytics object that will open the same path.
  explicit StalledDisk(const fs::path& dataDir) : file_(Analytics::eventFileIn(dataDir)) {
    fs::create_directories(file_.parent_path());
    ok_ = ::mkfifo(file_.c_str(), 0600) == 0;
  }
  bool ok() const { return ok_; }
  // Opens the reading end (the writer's open goes through) and reads `n` lines.
  std::vector<std::string> read(std::size_t n) {
    // Opening a pipe to read blocks until a writer opens it too, so log an event first. The stream
    // then stays open for the life of this object, and asking for more lines than will be written
    // can hang the test.
    if (!in_.is_open()) in_.open(file_);
    std::vector<std::string> lines;
    for (std::string line; lines.size() < n && std::getline(in_, line);) lines.push_back(line);
    return lines;
  }

 private:
  fs::path file_;
  bool ok_ = false;
  std::ifstream in_;
};

TEST(Analytics, OneWellFormedLinePerEventInOrderWhileTheDiskIsStalled) {
  cb::test::ScratchDir dir;
  StalledDisk disk(dir.path());
  ASSERT_TRUE(disk.ok());
  // Declared after the disk, so it is destroyed first, while the reading end is still open.
  Analytics analytics({dir.path()});
  // Every call returns although the writer cannot get a byte out: the main thread never waits.
  for (int i = 0; i < 6; ++i) Analytics::logEvent("level" + std::to_string(i + 1), "level", i + 1);
  EXPECT_EQ(analytics.droppedEvents(), 0u);

  auto lines = disk.read(6);
  ASSERT_EQ(lines.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    expectWellFormed(lines[static_cast<std::size_t>(i)], analytics.app().sessionId());
    auto j = nlohmann::json::parse(lines[static_cast<std::size_t>(i)]);
    EXPECT_EQ(j["event"], "level" + std::to_string(i + 1));
    EXPECT_EQ(j["parameter"], "level");
    EXPECT_EQ(j["value"], i + 1);
  }
}

TEST(Analytics, AFullQueueDropsEventsWithACountedLogLine) {
  cb::test::ScratchDir dir;
  StalledDisk disk(dir.path());
  ASSERT_TRUE(disk.ok());
  cb::LogCapture log;
  AnalyticsOptions options{dir.path()};
  options.queueCapacity = 4;
  Analytics analytics(options);
  constexpr int kEvents = 12;
  for (int i = 0; i < kEvents; ++i) Analytics::logEvent("screenClick", "game_play", i);

  // The writer holds at most one batch of 4 while it waits; the queue holds 4 more.
  std::uint64_t dropped = analytics.droppedEvents();
  EXPECT_GE(dropped, static_cast<std::uint64_t>(kEvents - 8));
  // Each drop logs its own line, and the last of them carries the full total.
  EXPECT_EQ(log.count("the event queue is full"), static_cast<int>(dropped));
  EXPECT_TRUE(log.contains("(" + std::to_string(dropped) + " dropped in all)"));

  auto kept = static_cast<std::size_t>(kEvents) - dropped;
  auto lines = disk.read(kept);
  ASSERT_EQ(lines.size(), kept);
  // What got through keeps its order, and the first queue-full always does.
  std::vector<int> values;
  for (auto& line : lines) values.push_back(nlohmann::json::parse(line)["value"]);
  // Sorted with no equal neighbours means strictly rising. Gaps are allowed, since events may be
  // dropped in the middle.
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()) &&
              std::adjacent_find(values.begin(), values.end()) == values.end());
  EXPECT_EQ(std::vector<int>(values.begin(), values.begin() + 4), (std::vector<int>{0, 1, 2, 3}));
}

TEST(Analytics, OldFilesAreRotatedAwaySoTheLogStaysBounded) {
  cb::test::ScratchDir dir;
  fs::path file = Analytics::eventFileIn(dir.path());
  fs::create_directories(file.parent_path());
  { std::ofstream(file) << std::string(900, 'x') << "\n"; }  // left by an earlier run
  AnalyticsOptions options{dir.path()};
  // The old file is 901 bytes, just under this limit. Each event line is over 100 bytes, so 40 of
  // them pass 4000 bytes while three files hold at most 3000, which forces the old content out.
  options.maxFileBytes = 1000;
  options.keepFiles = 2;
  Analytics analytics(options);
  constexpr int kEvents = 40;
  for (int i = 0; i < kEvents; ++i) Analytics::logEvent("screenClick", "main_menu", i);
  // The files are read directly below, so the queued lines have to be written out first.
  analytics.flush();

  fs::path one = file.parent_path() / "events.1.jsonl", two = file.parent_path() / "events.2.jsonl";
  EXPECT_FALSE(fs::exists(file.parent_path() / "events.3.jsonl"));
  std::vector<std::string> all;
  // Oldest first: a higher number means an earlier file, so the joined lines run in the order they
  // were logged.
  for (const fs::path& f : {two, one, file}) {
    ASSERT_TRUE(fs::exists(f)) << f;
    EXPECT_LE(fs::file_size(f), options.maxFileBytes) << f;
    for (auto& line : readLines(f)) all.push_back(line);
  }
  EXPECT_EQ(std::count(all.begin(), all.end(), std::string(900, 'x')), 0)
      << "the old run's file is rotated away";
  // The newest events survive, in order, with the last one last.
  ASSERT_FALSE(all.empty());
  // How many events survive depends on the line length, so the start is taken from the data. From
  // there the values must rise by one up to 39, which also shows that no event was lost between
  // files.
  int first = nlohmann::json::parse(all.front())["value"];
  for (std::size_t i = 0; i < all.size(); ++i) {
    expectWellFormed(all[i], analytics.app().sessionId());
    EXPECT_EQ(nlohmann::json::parse(all[i])["value"], first + static_cast<int>(i));
  }
  EXPECT_EQ(nlohmann::json::parse(all.back())["value"], kEvents - 1);
}

TEST(Analytics, TheDependencyCheckCompletesOnAWorkerThreadWithItsStatus) {
  cb::test::ScratchDir dir;
  fs::path blocker = dir.path() / "a-file";
  { std::ofstream(blocker) << "not a directory"; }
  struct Case {
    fs::path dataDir;
    DependencyStatus status;
  };
  // The first directory can be created, the second cannot because its parent is a regular file,
  // and an empty path turns analytics off.
  for (const Case& c : {Case{dir.path() / "data", DependencyStatus::Available},
                        Case{blocker / "data", DependencyStatus::UnavailableMissing},
                        Case{{}, DependencyStatus::UnavailableDisabled}}) {
    SCOPED_TRACE(c.dataDir.string());
    Analytics analytics({c.dataDir});
    // Stays empty if the callback never runs, which keeps that apart from a wrong status.
    std::optional<DependencyStatus> got;
    std::thread::id thread;
    cb::AnalyticsApp* app = nullptr;
    Analytics::checkAndFixDependenciesAsync([&](DependencyStatus s) {
      got = s;
      thread = std::this_thread::get_id();
      app = Analytics::defaultApp();
    });
    // The callback writes to these locals by reference from another thread, so they may be read
    // only after this wait.
    analytics.waitForChecks();
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, c.status);
    EXPECT_NE(thread, std::this_thread::get_id());
    EXPECT_EQ(app, &analytics.app());
  }
  EXPECT_TRUE(fs::is_directory(dir.path() / "data" / "analytics"))
      << "the check makes the missing directory";
}

TEST(Analytics, WithoutAnAnalyticsObjectCallsDoNothing) {
  ASSERT_EQ(Analytics::current(), nullptr);
  Analytics::logEvent("screenClick", "game_play", 0);
  std::optional<DependencyStatus> got;
  // There is no object to wait on here: the callback has to run before the call returns, as the
  // result is checked at once.
  Analytics::checkAndFixDependenciesAsync([&](DependencyStatus s) { got = s; });
  EXPECT_EQ(got, DependencyStatus::UnavailableDisabled);
  EXPECT_EQ(Analytics::defaultApp(), nullptr);
}

}  // namespace
