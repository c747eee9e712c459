/*
 * Answers questions about the machine through one process-wide object. For memory and reachability
 * a set override wins, then a kept answer, then a fresh read of the system. Screen size, clipboard
 * and frame rate go to the attached platform, with a fallback when there is none. An address
 * passes from openUrl to openUrlWatched, which checks it, then through launch to spawnDetached;
 * the child's exit code comes back from a reaping thread through a shared atomic.
 */
#include "engine/device/device.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/device/url_policy.hpp"
#include "engine/platform/platform.hpp"

extern char** environ;

namespace cb {

namespace {
constexpr double kReachabilityRefreshSeconds = 2.0;

double monotonicSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Device& Device::get() {
  static Device device;
  return device;
}

int Device::systemMemoryMb() const {
  if (memoryOverrideMb_) return *memoryOverrideMb_;
  // A failed read is kept as 0, so it is not tried again either.
  if (!systemMemoryMb_) systemMemoryMb_ = readSystemMemoryMb().value_or(0);
  return *systemMemoryMb_;
}

glm::ivec2 Device::screenSize() const {
  return platform_ ? platform_->screenSize() : glm::ivec2(0);
}

int Device::targetFrameRate() const {
  return platform_ ? platform_->targetFrameRate() : targetFrameRate_;
}

void Device::setTargetFrameRate(int fps) {
  // Stored even with a platform attached, so targetFrameRate still has the last rate set here once
  // the platform is detached.
  targetFrameRate_ = fps;
  if (platform_) platform_->setTargetFrameRate(fps);
}

NetworkReachability Device::reachability() {
  if (reachabilityOverride_) return *reachabilityOverride_;
  double now = monotonicSeconds();
  // The starting value of -1e9 makes the first call probe. After a probe at 10.0 s, a call at 11.5
  // s returns the kept answer and one at 12.0 s probes again.
  if (now - reachabilityCheckedAt_ >= kReachabilityRefreshSeconds) {
    reachability_ = probeReachability();
    reachabilityCheckedAt_ = now;
  }
  return reachability_;
}

void Device::quit() {
  quitRequested_ = true;
  if (Engine* e = Engine::current()) e->quit();
}

bool Device::shareText(const std::string& text) {
  return platform_ && platform_->setClipboardText(text);
}

bool Device::openUrl(std::string_view address) {
  UrlOpenState state = openUrlWatched(address).state();
  return state != UrlOpenState::Refused && state != UrlOpenState::NotStarted;
}

UrlOpening Device::openUrlWatched(std::string_view address) {
  std::string why;
  std::optional<std::string> url = resolveOpenableUrl(address, marketWebBase_, &why);
  if (!url) {
    // Only the start of a refused address goes to the log: it came from outside.
    std::string shown(address.substr(0, 80));
    for (char& c : shown)
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
    logWarning("openUrl refused (" + why + "): " + shown);
    return UrlOpening(UrlOpenState::Refused);
  }
  return launch({"xdg-open", *url});
}

UrlOpening Device::launch(const std::vector<std::string>& argv) {
  if (launchHook_)
    return UrlOpening(launchHook_(argv) ? UrlOpenState::Opened : UrlOpenState::NotStarted);
  UrlOpening opening(UrlOpenState::Pending);
  std::string why;
  // The reaping thread only writes the atomic; the game reads it on its own thread.
  auto outcome = opening.state_;
  // The callback holds its own share of the atomic, so its write stays valid after the caller has
  // dropped the UrlOpening.
  bool started = spawnDetached(argv, &why, [outcome](int exitCode) {
    outcome->store(static_cast<int>(exitCode == 0 ? UrlOpenState::Opened : UrlOpenState::Failed));
  });
  if (!started) {
    logWarning("could not start " + argv.front() + ": " + why);
    // Without a child the callback never runs, and the state would stay Pending for good.
    opening.state_->store(static_cast<int>(UrlOpenState::NotStarted));
  }
  return opening;
}

bool spawnDetached(const std::vector<std::string>& argv, std::string* why,
                   std::function<void(int)> onExit) {
  if (argv.empty()) {
    if (why) *why = "no program";
    return false;
  }
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself rather than reporting it through errno.
  if (rc != 0) {
    if (why) *why = std::strerror(rc);
    return false;
  }
  // The browser opener may live long; a small thread waits for it so it leaves no zombie.
  std::thread([pid, onExit = std::move(onExit)] {
    int status = 0;
    pid_t reaped = 0;
    // A signal may interrupt the wait; stopping there would leave the child unreaped and report
    // -1.
    while ((reaped = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (onExit) onExit(reaped == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  }).detach();
  return true;
}

}  // namespace cb
