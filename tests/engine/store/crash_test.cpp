// A writer process is killed at random moments, again and again; every write it reported as
// done must be in the file afterwards, and the file must stay sound.

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>

#include <bit>
#include <cstring>
#include <optional>
#include <random>

#include "engine/core/log.hpp"
#include "engine/store/settings_store.hpp"
#include "store_test_support.hpp"

namespace cb {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// One write of the writer, sent before the set call (done = 0) and again after it returned
// (done = 1). 32 bytes: far below PIPE_BUF, so a killed writer leaves no half record.
struct Record {
  std::uint8_t done;
  std::uint8_t type;
  char key[22];
  std::uint64_t payload;  // the value, or for strings the seed the value is made from
};
static_assert(sizeof(Record) == 32);

std::string stringFrom(std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  // Mostly short, sometimes longer than a page so overflow pages are written too.
  std::size_t length = seed % 8 == 0 ? 5000 + seed % 3000 : seed % 300;
  std::string out(length, ' ');
  for (char& c : out) c = static_cast<char>(' ' + rng() % 95);
  return out;
}

SettingValue valueOf(const Record& r) {
  switch (static_cast<SettingType>(r.type)) {
    case SettingType::Int:
      return static_cast<int>(static_cast<std::uint32_t>(r.payload));
    case SettingType::Float:
      return std::bit_cast<float>(static_cast<std::uint32_t>(r.payload));
    case SettingType::String:
      return stringFrom(r.payload);
  }
  return 0;
}

Record nextWrite(std::mt19937_64& rng, const SettingsStore& store) {
  Record r{};
  auto name = [&](const char* base, int count) {
    std::string key = base + std::to_string(rng() % count);
    std::memcpy(r.key, key.c_str(), key.size() + 1);
    return key;
  };
  switch (rng() % 5) {
    case 0: {  // the counters: the game's coins and progress
      std::string key = name("counter.", 3);
      r.type = static_cast<std::uint8_t>(SettingType::Int);
      r.payload = static_cast<std::uint32_t>(store.getInt(key) + 1);
      break;
    }
    case 1:
      name("int.", 6);
      r.type = static_cast<std::uint8_t>(SettingType::Int);
      r.payload = static_cast<std::uint32_t>(rng());
      break;
    case 2:
      name("float.", 6);
      r.type = static_cast<std::uint8_t>(SettingType::Float);
      r.payload =
          std::bit_cast<std::uint32_t>(std::uniform_real_distribution<float>(-1e6f, 1e6f)(rng));
      break;
    case 3:
      name("string.", 6);
      r.type = static_cast<std::uint8_t>(SettingType::String);
      r.payload = rng();
      break;
    default:  // keys that change type
      name("mixed.", 2);
      r.type = static_cast<std::uint8_t>(rng() % 3);
      r.payload = r.type == static_cast<std::uint8_t>(SettingType::Float)
                      ? std::bit_cast<std::uint32_t>(0.25f * (rng() % 64))
                      : rng();
      break;
  }
  return r;
}

// The test's own comparison, so a fault in the store's cannot hide a lost write.
bool identical(const SettingValue& a, const SettingValue& b) {
  if (a.index() != b.index()) return false;
  if (const float* f = std::get_if<float>(&a)) {
    return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  }
  return a == b;
}

void apply(SettingsStore& store, const Record& r) {
  SettingValue value = valueOf(r);
  if (const int* i = std::get_if<int>(&value)) store.setInt(r.key, *i);
  if (const float* f = std::get_if<float>(&value)) store.setFloat(r.key, *f);
  if (std::string* s = std::get_if<std::string>(&value)) store.setString(r.key, std::move(*s));
}

void send(int fd, Record r, bool done) {
  r.done = done ? 1 : 0;
  while (write(fd, &r, sizeof r) != static_cast<ssize_t>(sizeof r)) {
    if (errno != EINTR) _exit(3);
  }
}

[[noreturn]] void writeUntilKilled(const fs::path& file, int fd, std::uint64_t seed) {
  Log::get().setEcho(false);
  auto store = SettingsStore::open(file);
  std::mt19937_64 rng(seed);
  for (;;) {
    Record r = nextWrite(rng, *store);
    send(fd, r, false);
    apply(*store, r);
    send(fd, r, true);
  }
}

// What the parent learned from one writer: every write reported done, in order, and the one it
// had started when it died, if any.
struct Reported {
  std::vector<Record> done;
  std::optional<Record> inFlight;
};

class CrashTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::get().setEcho(false); }

  // Runs one writer, kills it once it has reported `writes` writes and a little more time passed.
  Reported runAndKill(std::uint64_t seed, std::size_t writes, int extraMicros) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      writeUntilKilled(dir.db(), fds[1], seed);
    }
    close(fds[1]);
    Reported reported;
    std::string buffer;
    auto readSome = [&](int timeoutMs) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, timeoutMs) <= 0) return false;
      char chunk[4096];
      ssize_t n = read(fds[0], chunk, sizeof chunk);
      if (n <= 0) return false;
      buffer.append(chunk, static_cast<std::size_t>(n));
      for (; buffer.size() >= sizeof(Record); buffer.erase(0, sizeof(Record))) {
        Record r;
        std::memcpy(&r, buffer.data(), sizeof r);
        if (r.done) {
          reported.done.push_back(r);
          reported.inFlight.reset();
        } else {
          reported.inFlight = r;
        }
      }
      return true;
    };
    while (reported.done.size() < writes) {
      if (!readSome(10000)) {
        ADD_FAILURE() << "the writer stopped after " << reported.done.size() << " writes";
        break;
      }
    }
    usleep(static_cast<useconds_t>(extraMicros));
    kill(pid, SIGKILL);
    while (readSome(10000)) {
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer ended by itself: " << status;
    return reported;
  }

  TempDir dir;
};

TEST_F(CrashTest, EveryReportedWriteSurvivesAKill) {
  std::mt19937_64 rng(20240611);
  std::map<std::string, SettingValue, std::less<>> expected;  // what the file must hold
  // A few hundred kills, each at a new moment: while opening, creating the table, mid-write.
  constexpr int kRounds = 300;
  std::size_t total = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Some writers die while still opening the file, the others after up to 12 writes.
    std::size_t writes = round % 5 == 0 ? 0 : rng() % 12;
    Reported reported = runAndKill(rng(), writes, static_cast<int>(rng() % 2000));
    total += reported.done.size();
    for (const Record& r : reported.done) expected.insert_or_assign(r.key, valueOf(r));

    // On a loaded machine the writer can die before it made the file at all; then it reported
    // nothing, and the next open starts the store afresh.
    if (std::filesystem::exists(dir.db())) ASSERT_EQ(test::integrityCheck(dir.db()), "ok");
    else ASSERT_TRUE(reported.done.empty()) << "writes reported but no file";
    LogCapture log;
    auto store = SettingsStore::open(dir.db());
    // The killed writer's lock on the directory went with it.
    ASSERT_EQ(store->mode(), StoreMode::Persistent);
    ASSERT_FALSE(store->lockedElsewhere());
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;

    // The write in flight when the writer died may or may not have landed; nothing else may differ.
    std::optional<SettingValue> maybe;
    if (reported.inFlight) maybe = valueOf(*reported.inFlight);
    const std::string inFlightKey = reported.inFlight ? reported.inFlight->key : "";
    std::map<std::string, SettingValue, std::less<>> stored;
    for (auto& entry : store->entries()) stored.emplace(entry.key, entry.value);
    for (const auto& [key, value] : expected) {
      auto it = stored.find(key);
      bool same = it != stored.end() && identical(it->second, value);
      bool landed =
          maybe && key == inFlightKey && it != stored.end() && identical(it->second, *maybe);
      EXPECT_TRUE(same || landed) << key << " lost its reported value";
    }
    for (const auto& [key, value] : stored) {
      bool known = expected.contains(key);
      bool landed = maybe && key == inFlightKey && identical(value, *maybe);
      EXPECT_TRUE(known || landed) << key << " was never written";
    }
    if (::testing::Test::HasFailure()) return;
    expected = std::move(stored);
  }
  EXPECT_GT(total, 0u);
}

}  // namespace
}  // namespace cb
