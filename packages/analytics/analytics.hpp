#pragma once
// The analytics SDK: a dependency check and event logging. Each event (name, one parameter name
// and an integer value) becomes one JSON line
//   {"time":"2025-01-31T09:30:00.125Z","event":"screenClick","parameter":"game_play","value":0,"session":"…"}
// appended to <data dir>/analytics/events.jsonl by a writing thread (see EventLogWriter): a call
// never waits for the disk, and when the queue is full the event is dropped with a counted log
// line. Events are recorded whether or not the dependency check ran or succeeded.
//
// The app makes one Analytics with its data directory; the static calls reach the latest made
// and not yet gone, and do nothing (events are not recorded) while there is none.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "packages/analytics/analytics_app.hpp"
#include "packages/analytics/dependency_status.hpp"
#include "packages/analytics/event_log_writer.hpp"

namespace cb {

struct AnalyticsOptions {
  std::filesystem::path dataDir;  // empty: analytics is off
  std::size_t maxFileBytes = 256 * 1024;
  int keepFiles = 3;
  std::size_t queueCapacity = 1024;
};

class Analytics {
 public:
  explicit Analytics(AnalyticsOptions options);
  // Waits for running checks, then writes what is queued.
  ~Analytics();
  Analytics(const Analytics&) = delete;
  Analytics& operator=(const Analytics&) = delete;

  static Analytics* current();
  static std::filesystem::path eventFileIn(const std::filesystem::path& dataDir);

  // ---- the calls the game makes
  // Checks on a worker thread that events can be recorded (the event directory exists or can be
  // made, and takes new files), then calls `continuation` with the status on that worker thread.
  // With no Analytics, the continuation gets UnavailableDisabled at once.
  static void checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation);
  // Thread-safe; null with no Analytics.
  static AnalyticsApp* defaultApp();
  // Main thread.
  static void logEvent(std::string_view name, std::string_view parameterName, int value);

  // ---- the app and tests
  const AnalyticsApp& app() const { return app_; }
  std::uint64_t droppedEvents() const { return dropped_.load(); }
  // Waits until every event logged so far is on disk (or has failed). Not for a frame.
  void flush();
  // Waits until every dependency check started so far has finished, continuation included.
  void waitForChecks();

 private:
  DependencyStatus checkDependencies() const;
  void record(std::string_view name, std::string_view parameterName, int value);

  const AnalyticsOptions options_;
  AnalyticsApp app_;
  std::unique_ptr<EventLogWriter> writer_;
  std::atomic<std::uint64_t> dropped_{0};
  bool warnedOff_ = false;
  std::mutex checksMutex_;
  std::vector<std::thread> checks_;
};

}  // namespace cb
