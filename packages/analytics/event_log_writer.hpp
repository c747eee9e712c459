#pragma once
// Appends lines to a file on a thread of its own, through a bounded queue, so the thread that hands
// a line over never waits for the disk. The file is kept under a size: when a line would take it
// past maxFileBytes it is rotated to "<stem>.1<ext>", the older ones moving up to
// "<stem>.<keepFiles><ext>" and the oldest removed, and a fresh file is started. A line longer
// than the limit on its own still goes out, alone in a fresh file.
//
// A file that cannot be opened or written costs the lines of that batch (counted, said once in
// the log until writing works again); the next batch tries again.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace cb {

struct EventLogOptions {
  std::filesystem::path file;
  std::size_t maxFileBytes = 256 * 1024;
  int keepFiles = 3;  // rotated files kept beside the current one
  std::size_t queueCapacity = 1024;
};

class EventLogWriter {
 public:
  explicit EventLogWriter(EventLogOptions options);
  // Writes what is queued, then ends the thread.
  ~EventLogWriter();
  EventLogWriter(const EventLogWriter&) = delete;
  EventLogWriter& operator=(const EventLogWriter&) = delete;

  // Hands a whole line (ending in a line feed) to the writing thread. Never waits for the disk:
  // false, and the line is dropped, when the queue is full.
  bool tryAppend(std::string line);
  // Waits until every line handed over before the call is written or has failed. For shutdown
  // and tests, never for a frame.
  void flush();

  std::uint64_t writtenLines() const { return written_.load(); }
  std::uint64_t failedLines() const { return failed_.load(); }
  const EventLogOptions& options() const { return options_; }
  // The k-th rotated file, 1 the newest.
  std::filesystem::path rotatedFile(int k) const;

 private:
  void run();
  void writeBatch(const std::vector<std::string>& batch);
  bool writeChunk(const std::string& chunk, std::size_t lines);
  bool ensureOpen();
  void close();
  void rotate();
  void reportFailure(const std::string& what);

  const EventLogOptions options_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  std::vector<std::string> queue_;
  std::uint64_t accepted_ = 0;  // lines taken into the queue, ever
  std::uint64_t settled_ = 0;   // lines written or failed, ever
  bool stopping_ = false;

  // The writing thread's own.
  int fd_ = -1;
  std::uint64_t fileBytes_ = 0;
  bool failing_ = false;

  std::atomic<std::uint64_t> written_{0};
  std::atomic<std::uint64_t> failed_{0};
  std::thread thread_;  // last: starts once everything above exists
};

}  // namespace cb
