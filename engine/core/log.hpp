#pragma once
// The debug log: levelled lines to stderr (or nowhere), with capture for tests and the driver.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

enum class LogLevel : std::uint8_t { Debug, Info, Warning, Error };

std::string_view logLevelName(LogLevel level);

struct LogLine {
  LogLevel level;
  std::string text;
};

// Thread-safe: worker threads (downloads, the analytics check) may log.
class Log {
 public:
  static Log& get();

  void write(LogLevel level, std::string text);

  // Lines below this level are dropped everywhere.
  void setLevel(LogLevel level);
  // Whether lines are echoed to stderr (off in tests and under the driver, which owns stdout).
  void setEcho(bool echo);
  // Lines below this level are kept (buffer, sinks) but not echoed: debug lines stay out of a
  // player's terminal unless asked for, and the driver's log still returns them.
  void setEchoLevel(LogLevel level);
  LogLevel echoLevel() const;

  // Every line written since the last call, oldest first; the buffer keeps the newest 4096.
  std::vector<LogLine> takeLines();

  using Sink = std::function<void(const LogLine&)>;
  int addSink(Sink sink);
  void removeSink(int id);

 private:
  Log() = default;
  mutable std::mutex mutex_;
  LogLevel level_ = LogLevel::Debug;
  bool echo_ = true;
  LogLevel echoLevel_ = LogLevel::Info;
  std::vector<LogLine> buffer_;
  std::vector<std::pair<int, Sink>> sinks_;
  int nextSink_ = 1;
};

void logDebug(std::string text);
void logInfo(std::string text);
void logWarning(std::string text);
void logError(std::string text);

// Collects the lines written while it lives, for tests that assert what was logged.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> lines() const;
  bool contains(std::string_view fragment) const;
  int count(std::string_view fragment) const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
  int sink_;
};

}  // namespace cb
