/*
 * Turns event calls into JSON lines and queues them for a writing thread; the static entry points
 * find the object to use through one atomic pointer. The constructor settles the event file's path
 * and starts the writer only when there is a data directory, so a null writer_ means that
 * recording is off. Dependency checks run on threads of their own that hold a plain pointer to the
 * object, so the destructor joins them before it tears anything down.
 */
#include "packages/analytics/analytics.hpp"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/core/log.hpp"

namespace cb {

namespace {

std::atomic<Analytics*> gCurrent{nullptr};

// Not the game's seeded source: a session id must differ between runs with the same seed.
std::string newSessionId() {
  // Four draws, each padded to eight hex digits, make 32 characters; buf has room for eight digits
  // and the terminating null.
  std::random_device device;
  std::string id;
  char buf[9];
  for (int i = 0; i < 4; ++i) {
    std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(device()));
    id += buf;
  }
  return id;
}

// UTC, to the millisecond: "2025-01-31T09:30:00.125Z".
std::string utcNow() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t secs = system_clock::to_time_t(now);
  auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return buf;
}

}  // namespace

std::filesystem::path Analytics::eventFileIn(const std::filesystem::path& dataDir) {
  return dataDir / "analytics" / "events.jsonl";
}

Analytics::Analytics(AnalyticsOptions options)
    : options_(std::move(options)),
      app_(newSessionId(),
           options_.dataDir.empty() ? std::filesystem::path() : eventFileIn(options_.dataDir)) {
  if (!app_.eventFile().empty())
    writer_ = std::make_unique<EventLogWriter>(EventLogOptions{
        app_.eventFile(), options_.maxFileBytes, options_.keepFiles, options_.queueCapacity});
  // Published last, so a caller that finds the pointer sees a finished object.
  gCurrent.store(this);
}

Analytics::~Analytics() {
  waitForChecks();
  Analytics* self = this;
  // Clears the pointer only while it still names this object: an Analytics made later stays
  // current.
  gCurrent.compare_exchange_strong(self, nullptr);
  writer_.reset();
}

Analytics* Analytics::current() { return gCurrent.load(); }

void Analytics::checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) {
  Analytics* a = current();
  if (!a) {
    if (continuation) continuation(DependencyStatus::UnavailableDisabled);
    return;
  }
  std::lock_guard lock(a->checksMutex_);
  a->checks_.emplace_back([a, continuation = std::move(continuation)] {
    DependencyStatus status = a->checkDependencies();
    if (continuation) continuation(status);
  });
}

DependencyStatus Analytics::checkDependencies() const {
  if (app_.eventFile().empty()) return DependencyStatus::UnavailableDisabled;
  namespace fs = std::filesystem;
  fs::path dir = app_.eventFile().parent_path();
  // Taking an error code keeps these calls from throwing; a failed creation shows in the two tests
  // after it.
  std::error_code ec;
  // The fix: a missing directory is made.
  fs::create_directories(dir, ec);
  if (!fs::exists(dir, ec)) return DependencyStatus::UnavailableMissing;
  if (!fs::is_directory(dir, ec)) return DependencyStatus::UnavailableInvalid;
  // The process id keeps two running copies of the app off the same probe file.
  fs::path probe = dir / (".probe-" + std::to_string(::getpid()));
  {
    std::ofstream out(probe, std::ios::trunc);
    // Flushing makes a refused write show here, where it can be reported, and not when the stream
    // closes.
    if (!out || !(out << "ok") || !out.flush()) return DependencyStatus::UnavailablePermission;
  }
  fs::remove(probe, ec);
  return DependencyStatus::Available;
}

AnalyticsApp* Analytics::defaultApp() {
  Analytics* a = current();
  return a ? &a->app_ : nullptr;
}

void Analytics::logEvent(std::string_view name, std::string_view parameterName, int value) {
  if (Analytics* a = current()) a->record(name, parameterName, value);
}

void Analytics::record(std::string_view name, std::string_view parameterName, int value) {
  if (!writer_) {
    if (!warnedOff_) logInfo("analytics: no data directory, events are not recorded");
    warnedOff_ = true;
    return;
  }
  nlohmann::ordered_json line;
  line["time"] = utcNow();
  line["event"] = name;
  line["parameter"] = parameterName;
  line["value"] = value;
  line["session"] = app_.sessionId();
  // Bytes that are not valid UTF-8 are replaced; by default dump throws on them.
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  if (!writer_->tryAppend(std::move(text))) {
    std::uint64_t n = ++dropped_;
    logWarning("analytics: the event queue is full, '" + std::string(name) + "' dropped (" +
               std::to_string(n) + " dropped in all)");
  }
}

void Analytics::flush() {
  if (writer_) writer_->flush();
}

void Analytics::waitForChecks() {
  std::vector<std::thread> running;
  {
    std::lock_guard lock(checksMutex_);
    // Swapped out so that the joins run without the lock: a continuation that starts another check
    // takes it, and would deadlock against a join that held it.
    running.swap(checks_);
  }
  for (auto& t : running) t.join();
}

}  // namespace cb
