/*
 * Filters each log line by level, then hands it to stderr, a bounded buffer and the registered
 * sinks. One mutex guards the settings, buffer and sink list of the single Log. LogCapture is a
 * sink with its own list and lock, registered for as long as it lives.
 */
#include "engine/core/log.hpp"

#include <cstdio>

namespace cb {

// The views are of string literals and so end in a null, which write() relies on when it passes
// data() to "%s".
std::string_view logLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

Log& Log::get() {
  static Log instance;
  return instance;
}

void Log::write(LogLevel level, std::string text) {
  std::vector<Sink> sinks;
  LogLine line{level, std::move(text)};
  {
    std::lock_guard lock(mutex_);
    // Relies on the enumerators running from least to most severe.
    if (level < level_) return;
    if (echo_ && level >= echoLevel_)
      std::fprintf(stderr, "[%s] %s\n", logLevelName(level).data(), line.text.c_str());
    // At 4096 lines the oldest 1024 go in one block, leaving 3072 before the new line, so the
    // shift is not paid on each write.
    if (buffer_.size() >= 4096) buffer_.erase(buffer_.begin(), buffer_.begin() + 1024);
    buffer_.push_back(line);
    sinks.reserve(sinks_.size());
    for (auto& [id, sink] : sinks_) sinks.push_back(sink);
  }
  // Sinks are copied under the lock and called after its release, because std::mutex is not
  // recursive and a sink may call back into Log.
  for (auto& sink : sinks) sink(line);
}

void Log::setLevel(LogLevel level) {
  std::lock_guard lock(mutex_);
  level_ = level;
}

void Log::setEcho(bool echo) {
  std::lock_guard lock(mutex_);
  echo_ = echo;
}

void Log::setEchoLevel(LogLevel level) {
  std::lock_guard lock(mutex_);
  echoLevel_ = level;
}

LogLevel Log::echoLevel() const {
  std::lock_guard lock(mutex_);
  return echoLevel_;
}

std::vector<LogLine> Log::takeLines() {
  std::lock_guard lock(mutex_);
  std::vector<LogLine> out;
  out.swap(buffer_);
  return out;
}

int Log::addSink(Sink sink) {
  std::lock_guard lock(mutex_);
  int id = nextSink_++;
  sinks_.emplace_back(id, std::move(sink));
  return id;
}

void Log::removeSink(int id) {
  std::lock_guard lock(mutex_);
  std::erase_if(sinks_, [id](auto& s) { return s.first == id; });
}

void logDebug(std::string text) { Log::get().write(LogLevel::Debug, std::move(text)); }
void logInfo(std::string text) { Log::get().write(LogLevel::Info, std::move(text)); }
void logWarning(std::string text) { Log::get().write(LogLevel::Warning, std::move(text)); }
void logError(std::string text) { Log::get().write(LogLevel::Error, std::move(text)); }

LogCapture::LogCapture() {
  // The sink runs on whichever thread wrote the line, outside Log's lock, so lines_ needs its own
  // mutex.
  sink_ = Log::get().addSink([this](const LogLine& line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
  });
}

LogCapture::~LogCapture() { Log::get().removeSink(sink_); }

std::vector<LogLine> LogCapture::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

bool LogCapture::contains(std::string_view fragment) const { return count(fragment) > 0; }

// Counts lines, not occurrences: a line holding the fragment twice adds one.
int LogCapture::count(std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) ++n;
  return n;
}

void LogCapture::clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace cb
