#pragma once
// Facts about the device the game runs on, and the few things it may ask of it: memory size,
// screen size, whether a network is there, the target frame rate, quitting, and opening an
// address in the system's browser or store.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/device/system_facts.hpp"

namespace cb {

class Platform;

// What became of an address handed to the system: refused by the address rules, the opener not
// started, the opener still running, opened, or the opener reported that it could not open it
// (no program for that kind of address). The opener ends on its own thread; its outcome is
// kept in an atomic and read from the main thread.
enum class UrlOpenState { Refused, NotStarted, Pending, Opened, Failed };

class UrlOpening {
 public:
  UrlOpening() = default;
  explicit UrlOpening(UrlOpenState state)
      : state_(std::make_shared<std::atomic<int>>(static_cast<int>(state))) {}
  UrlOpenState state() const {
    return state_ ? static_cast<UrlOpenState>(state_->load()) : UrlOpenState::NotStarted;
  }
  bool pending() const { return state() == UrlOpenState::Pending; }
  bool failed() const {
    UrlOpenState s = state();
    return s == UrlOpenState::Refused || s == UrlOpenState::NotStarted || s == UrlOpenState::Failed;
  }

 private:
  friend class Device;
  std::shared_ptr<std::atomic<int>> state_;
};

// The store's web page for an app id, on machines without the store app: the id is appended.
// The one place this address is written; change it with Device::setMarketWebBase.
inline constexpr std::string_view kDefaultMarketWebBase =
    "https://play.google.com/store/apps/details?id=";

class Device {
 public:
  static Device& get();

  // The platform the app runs on (screen size, frame rate); null detaches.
  void attachPlatform(Platform* platform) { platform_ = platform; }
  Platform* platform() const { return platform_; }

  // ---- memory
  // MemTotal from /proc/meminfo in MB (read once), or the override (the app's --memory-mb).
  int systemMemoryMb() const;
  // <= 0 removes the override.
  void setMemoryOverrideMb(int mb) {
    memoryOverrideMb_ = mb > 0 ? std::optional<int>(mb) : std::nullopt;
  }

  // ---- screen and frames
  glm::ivec2 screenSize() const;
  int targetFrameRate() const;
  void setTargetFrameRate(int fps);

  // ---- network
  // Looked up at most every two seconds; the lookup reads only the local routing table.
  NetworkReachability reachability();
  // Forced answer for tests and the driver (nullopt asks the system again).
  void setReachabilityOverride(std::optional<NetworkReachability> r) { reachabilityOverride_ = r; }

  // ---- leaving
  // Asks the engine to end the loop after this frame (onApplicationQuit runs first).
  void quit();
  bool quitRequested() const { return quitRequested_; }

  // ---- addresses
  // Opens an allowed address (see url_policy.hpp) with xdg-open, started with an argument list
  // and never through a shell; anything else is refused with a log line. True when started.
  bool openUrl(std::string_view address);
  // The same, and the outcome can be followed: Failed once xdg-open ends with an error.
  UrlOpening openUrlWatched(std::string_view address);
  // Hands a text to the system's share sheet; on desktop it goes to the clipboard. True when
  // handed over (false without a platform or when the clipboard refused it).
  bool shareText(const std::string& text);
  // Whether shareText puts the text on the clipboard (desktop) rather than in a share sheet.
  bool sharesToClipboard() const { return true; }

  void setMarketWebBase(std::string base) { marketWebBase_ = std::move(base); }
  const std::string& marketWebBase() const { return marketWebBase_; }

  // Tests replace the start of the program (and only that) to see the argument list; the
  // hook's result stands for whether it started. Empty restores the real start.
  using LaunchHook = std::function<bool(const std::vector<std::string>& argv)>;
  void setLaunchHookForTests(LaunchHook hook) { launchHook_ = std::move(hook); }

 private:
  Device() = default;
  UrlOpening launch(const std::vector<std::string>& argv);

  Platform* platform_ = nullptr;
  std::optional<int> memoryOverrideMb_;
  mutable std::optional<int> systemMemoryMb_;
  int targetFrameRate_ = 60;
  std::optional<NetworkReachability> reachabilityOverride_;
  NetworkReachability reachability_ = NetworkReachability::NotReachable;
  double reachabilityCheckedAt_ = -1e9;
  bool quitRequested_ = false;
  std::string marketWebBase_{kDefaultMarketWebBase};
  LaunchHook launchHook_;
};

// Starts a program from an argument list (argv[0] looked up on PATH) without a shell, with
// stdin and stdout on /dev/null (stdout may be the driver's), and reaps it when it ends.
// `onExit` gets its exit code (or -1 when it was killed) on the reaping thread.
bool spawnDetached(const std::vector<std::string>& argv, std::string* why = nullptr,
                   std::function<void(int exitCode)> onExit = {});

}  // namespace cb
