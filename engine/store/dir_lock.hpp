#pragma once
// One game per data directory: an exclusive flock on the directory itself, held while the store
// is open. The kernel lets go when the process ends, however it ends, so no stale lock survives a
// crash, and nothing is created in the directory.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace cb {

class DirLock {
 public:
  enum class Result : std::uint8_t {
    Held,           // this process holds the directory
    HeldElsewhere,  // another process (another copy of the game) holds it
    Unavailable,    // the directory cannot be opened or locked (missing, not a directory, no flock)
  };

  // Stores of one process share the lock: a second store on the same directory gets the same one.
  static std::shared_ptr<DirLock> acquire(const std::filesystem::path& dir, Result& result,
                                          std::string& why);
  ~DirLock();
  DirLock(const DirLock&) = delete;
  DirLock& operator=(const DirLock&) = delete;

 private:
  DirLock(int fd, dev_t dev, ino_t ino) : fd_(fd), dev_(dev), ino_(ino) {}
  int fd_;
  dev_t dev_;
  ino_t ino_;
};

}  // namespace cb
