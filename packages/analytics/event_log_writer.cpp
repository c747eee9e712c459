/*
 * Moves lines from a locked queue to a size-limited file on one writing thread. Callers touch only
 * the queue and its counters under the mutex, while run() swaps the whole queue out and writes it
 * unlocked, so the descriptor, file size and failure flag need no lock. Each batch ends by raising
 * settled_, written or not, which is what flush() waits on.
 */
#include "packages/analytics/event_log_writer.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/log.hpp"

namespace cb {

EventLogWriter::EventLogWriter(EventLogOptions options)
    : options_(std::move(options)), thread_([this] { run(); }) {}

EventLogWriter::~EventLogWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // The thread drains the queue before it ends, and the descriptor is its own until then, so
  // closing comes after the join.
  thread_.join();
  close();
}

bool EventLogWriter::tryAppend(std::string line) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ || queue_.size() >= options_.queueCapacity) return false;
    queue_.push_back(std::move(line));
    ++accepted_;
  }
  wake_.notify_one();
  return true;
}

void EventLogWriter::flush() {
  std::unique_lock lock(mutex_);
  // Batches settle in the order they were queued, so once settled_ reaches this snapshot every
  // earlier line is done. Failed lines count as well, so a broken disk cannot hang the wait.
  std::uint64_t target = accepted_;
  finished_.wait(lock, [&] { return settled_ >= target; });
}

std::filesystem::path EventLogWriter::rotatedFile(int k) const {
  const auto& f = options_.file;
  // For events.jsonl, k = 1 gives events.1.jsonl in the same directory.
  return f.parent_path() / (f.stem().string() + "." + std::to_string(k) + f.extension().string());
}

void EventLogWriter::run() {
  std::vector<std::string> batch;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, and everything is out
      batch.swap(queue_);
    }
    // The lock is free while the disk works: the queue keeps taking lines.
    writeBatch(batch);
    {
      std::lock_guard lock(mutex_);
      settled_ += batch.size();
    }
    finished_.notify_all();
    batch.clear();
  }
}

void EventLogWriter::writeBatch(const std::vector<std::string>& batch) {
  // Opened first: the size of a file left by an earlier run counts.
  if (!ensureOpen()) {
    failed_ += batch.size();
    return;
  }
  std::string chunk;
  std::size_t chunkLines = 0;
  for (std::size_t i = 0; i < batch.size(); ++i) {
    const std::string& line = batch[i];
    std::uint64_t size = fileBytes_ + chunk.size();
    // The size counts bytes in the file plus those gathered but not yet written. With a limit of
    // 262144, 262000 bytes and a line of 200 make 262200, so the file rotates first. An empty file
    // never rotates, which lets an overlong line through.
    if (size > 0 && size + line.size() > options_.maxFileBytes) {
      if (!writeChunk(chunk, chunkLines)) {
        // writeChunk has already counted the gathered lines as failed; this adds line i and those
        // after it, so no line is counted twice.
        failed_ += batch.size() - i;
        return;
      }
      chunk.clear();
      chunkLines = 0;
      rotate();
      if (!ensureOpen()) {
        failed_ += batch.size() - i;
        return;
      }
    }
    chunk += line;
    ++chunkLines;
  }
  writeChunk(chunk, chunkLines);
}

bool EventLogWriter::writeChunk(const std::string& chunk, std::size_t lines) {
  // Happens when the first line of a batch already needs a fresh file: nothing is gathered yet.
  if (chunk.empty()) return true;
  if (!ensureOpen()) {
    failed_ += lines;
    return false;
  }
  const char* p = chunk.data();
  std::size_t left = chunk.size();
  while (left > 0) {
    // A write may take only part of the bytes, so the loop goes on from where it stopped.
    ssize_t n = ::write(fd_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      reportFailure("cannot write " + options_.file.string() + ": " + std::strerror(errno));
      fileBytes_ += chunk.size() - left;
      close();
      failed_ += lines;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  fileBytes_ += chunk.size();
  written_ += lines;
  if (failing_) logInfo("analytics: writing events to " + options_.file.string() + " again");
  failing_ = false;
  return true;
}

bool EventLogWriter::ensureOpen() {
  if (fd_ >= 0) return true;
  std::error_code ec;
  std::filesystem::create_directories(options_.file.parent_path(), ec);
  fd_ = ::open(options_.file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    reportFailure("cannot open " + options_.file.string() + ": " + std::strerror(errno));
    return false;
  }
  struct stat st {};
  fileBytes_ =
      ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
  return true;
}

void EventLogWriter::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void EventLogWriter::rotate() {
  close();
  std::error_code ec;
  if (options_.keepFiles <= 0) {
    std::filesystem::remove(options_.file, ec);
  } else {
    // rename replaces its target, so the oldest kept file goes as the next one moves onto it.
    for (int k = options_.keepFiles; k >= 2; --k)
      std::filesystem::rename(rotatedFile(k - 1), rotatedFile(k), ec);
    std::filesystem::rename(options_.file, rotatedFile(1), ec);
    if (ec) reportFailure("cannot rotate " + options_.file.string() + ": " + ec.message());
  }
  fileBytes_ = 0;
}

void EventLogWriter::reportFailure(const std::string& what) {
  if (!failing_) logError("analytics: " + what);
  failing_ = true;
}

}  // namespace cb
