// The real executable in its own processes: two games on one data directory, and a stop signal
// that must still run the quit path.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/store/settings_store.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// `citybus` with its stdin and stdout on pipes; killed at the end of the test if still running.
class Game {
 public:
  // `fileSizeLimit` > 0: the game runs under that RLIMIT_FSIZE (as under `ulimit -f`).
  explicit Game(std::vector<std::string> args, rlim_t fileSizeLimit = 0) {
    int in[2], out[2];
    EXPECT_EQ(pipe2(in, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
      if (fileSizeLimit > 0) {
        rlimit limit{fileSizeLimit, fileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      std::vector<char*> argv{const_cast<char*>(CITYBUS_EXE)};
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(CITYBUS_EXE, argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to_ = in[1];
    from_ = out[0];
  }
  ~Game() {
    if (to_ >= 0) close(to_);
    if (pid_ > 0 && status_ < 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(from_);
  }

  // One request; the reply line, or null after a minute without one (a sanitizer build loads scenes
  // slowly).
  json ask(const json& request) {
    std::string line = request.dump() + "\n";
    EXPECT_EQ(write(to_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    return readReply();
  }
  // Everything the game still writes until it ends, then how it ended (as waitpid gives it).
  int wait() {
    if (to_ >= 0) close(to_);
    to_ = -1;
    char chunk[4096];
    while (read(from_, chunk, sizeof chunk) > 0) {
    }
    waitpid(pid_, &status_, 0);
    return status_;
  }
  void signal(int sig) { kill(pid_, sig); }

 private:
  json readReply() {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (buffer_.find('\n') == std::string::npos) {
      int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      until - std::chrono::steady_clock::now())
                                      .count());
      pollfd p{from_, POLLIN, 0};
      if (left <= 0 || poll(&p, 1, left) <= 0) return nullptr;
      char chunk[4096];
      ssize_t n = read(from_, chunk, sizeof chunk);
      if (n <= 0) return nullptr;
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
    auto end = buffer_.find('\n');
    json reply = json::parse(buffer_.substr(0, end), nullptr, false);
    buffer_.erase(0, end + 1);
    return reply;
  }

  pid_t pid_ = -1;
  int to_ = -1;
  int from_ = -1;
  int status_ = -1;
  std::string buffer_;
};

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cb::Log::get().setEcho(false);
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::vector<std::string> drive() { return {"--headless", "--drive", "--data-dir", dir.string()}; }
  int storedInt(const char* key) {
    return cb::SettingsStore::open(dir / "settings.db")->getInt(key, -1);
  }

  fs::path dir = fs::temp_directory_path() / ("process-test-" + std::to_string(getpid()));
};

json setCoins(int coins) {
  return {{"id", 1}, {"cmd", "store.set"}, {"key", "Coins"}, {"type", "int"}, {"value", coins}};
}

bool logSays(Game& game, const std::string& text) {
  json reply = game.ask({{"cmd", "log"}});
  for (const json& line : reply.value("lines", json::array()))
    if (line.value("text", "").find(text) != std::string::npos) return true;
  return false;
}

// The second game on a directory never writes it: headless it runs on a copy and says so, every
// write it answers is marked not persisted, and the first game's values are what the file keeps.
// A windowed second game refuses to start.
TEST_F(ProcessTest, OneGamePerDataDirectory) {
  Game first(drive());
  EXPECT_EQ(first.ask(setCoins(100))["persisted"], true);

  Game second(drive());
  json reply = second.ask({{"id", 2}, {"cmd", "store.get"}, {"key", "Coins"}, {"type", "int"}});
  EXPECT_EQ(reply["value"], 100) << "the second game reads the stored values";
  reply = second.ask(setCoins(5));
  EXPECT_EQ(reply["ok"], true);
  EXPECT_EQ(reply["persisted"], false);
  EXPECT_TRUE(logSays(second, "another copy of the game is using"));

  EXPECT_EQ(first.ask(setCoins(101))["persisted"], true);
  Game windowed({"--frames", "1", "--data-dir", dir.string()});
  int status = windowed.wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;

  EXPECT_EQ(second.wait(), 0);
  EXPECT_EQ(first.wait(), 0);
  EXPECT_EQ(storedInt("Coins"), 101);
}

// Two games started together on a new directory: one writes, the other says it cannot; no reply
// claims a write that the file does not hold.
TEST_F(ProcessTest, TwoGamesStartedTogetherLoseNoAcknowledgedWrite) {
  for (int trial = 0; trial < 5; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    fs::remove_all(dir);
    Game a(drive()), b(drive());
    json ra = a.ask(setCoins(1)), rb = b.ask(setCoins(2));
    ASSERT_EQ(ra["ok"], true);
    ASSERT_EQ(rb["ok"], true);
    EXPECT_NE(ra["persisted"], rb["persisted"]) << "exactly one of them writes the file";
    a.wait();
    b.wait();
    EXPECT_EQ(storedInt("Coins"), ra["persisted"] == true ? 1 : 2);
  }
}

// A file-size limit makes a big write fail: the reply says it was not saved, the game goes on and
// ends normally instead of being killed by SIGXFSZ.
TEST_F(ProcessTest, AFileSizeLimitIsAnErrorNotAKill) {
  Game game(drive(), 64 * 1024);
  EXPECT_EQ(game.ask(setCoins(3))["persisted"], true);
  json reply = game.ask({{"cmd", "store.set"},
                         {"key", "name"},
                         {"type", "string"},
                         {"value", std::string(200000, 'r')}});
  EXPECT_EQ(reply["ok"], true);
  EXPECT_EQ(reply["persisted"], false);
  EXPECT_EQ(game.ask({{"cmd", "state"}})["ok"], true);
  int status = game.wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(storedInt("Coins"), 3);
}

// A purse at the top of int stays full when coins are earned, and a spend at the bottom stops
// there.
TEST_F(ProcessTest, CoinsSaturateInsteadOfWrapping) {
  Game game(drive());
  ASSERT_EQ(game.ask(setCoins(2147483600))["ok"], true);
  ASSERT_EQ(game.ask({{"cmd", "load"}, {"scene", "GamePlay"}})["ok"], true);
  ASSERT_EQ(game.ask({{"cmd", "frames"}, {"n", 2}})["ok"], true);
  auto earn = [&](int coins) {
    json reply = game.ask({{"cmd", "call"},
                           {"target", "#GamePlayController"},
                           {"op", "coinsUpdate"},
                           {"arg", coins}});
    EXPECT_EQ(reply["ok"], true) << reply.dump();
    return game.ask({{"cmd", "store.get"}, {"key", "Coins"}, {"type", "int"}})["value"];
  };
  EXPECT_EQ(earn(100), 2147483647);
  EXPECT_EQ(earn(2147483647), 2147483647);
  ASSERT_EQ(game.ask(setCoins(-2147483600))["ok"], true);
  EXPECT_EQ(earn(-100), -2147483647 - 1);
  EXPECT_EQ(game.ask({{"cmd", "get"}, {"target", "@GameManager"}, {"field", "coins"}})["value"],
            -2147483647 - 1);
}

// SIGTERM (as SIGINT) ends the game through quitting: the fuel, saved only on quit, is stored,
// and the process still ends by the signal.
TEST_F(ProcessTest, StopSignalsSaveWhatQuittingSaves) {
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(sig));
    fs::remove_all(dir);
    Game game(drive());
    ASSERT_EQ(game.ask({{"cmd", "load"}, {"scene", "GamePlay"}})["ok"], true);
    ASSERT_EQ(game.ask({{"cmd", "frames"}, {"n", 2}})["ok"], true);
    ASSERT_EQ(game.ask({{"cmd", "set"},
                        {"target", "#VehicleController"},
                        {"field", "fuel"},
                        {"value", 37}})["ok"],
              true);
    // The fuel is kept per mode: "Fuel" and the bus in play.
    const std::string key =
        "Fuel" + std::to_string(game.ask({{"cmd", "get"},
                                          {"target", "@GameManager"},
                                          {"field", "currentSelectedBus"}})["value"]
                                    .get<int>());
    game.signal(sig);
    int status = game.wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    EXPECT_NEAR(cb::SettingsStore::open(dir / "settings.db")->getFloat(key, -1), 37.0f, 0.01f);
  }
}

}  // namespace
