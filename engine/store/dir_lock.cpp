/*
 * Gives a process one shared lock per directory. acquire opens the directory, looks up its device
 * and inode in a process-wide map of weak pointers, and takes a new flock only when no live lock
 * is found there. The last shared_ptr to go runs the destructor, which drops the map entry and the
 * flock.
 */
#include "engine/store/dir_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <utility>

namespace cb {
namespace {

std::map<std::pair<dev_t, ino_t>, std::weak_ptr<DirLock>>& heldHere() {
  static std::map<std::pair<dev_t, ino_t>, std::weak_ptr<DirLock>> held;
  return held;
}

}  // namespace

std::shared_ptr<DirLock> DirLock::acquire(const std::filesystem::path& dir, Result& result,
                                          std::string& why) {
  result = Result::Unavailable;
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    why = "cannot open " + dir.string() + ": " + std::strerror(errno);
    return nullptr;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    why = "cannot look at " + dir.string() + ": " + std::strerror(errno);
    ::close(fd);
    return nullptr;
  }
  // Device and inode identify the directory itself, so two different paths to it find the same
  // lock.
  auto key = std::make_pair(info.st_dev, info.st_ino);
  // This must come before flock: a second open of the directory would conflict even with this
  // process's own lock.
  if (auto shared = heldHere()[key].lock()) {
    ::close(fd);
    result = Result::Held;
    return shared;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first because close may change errno.
    int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) {
      result = Result::HeldElsewhere;
      why = "another copy of the game is using " + dir.string();
    } else {
      why = "cannot lock " + dir.string() + ": " + std::strerror(err);
    }
    return nullptr;
  }
  std::shared_ptr<DirLock> lock(new DirLock(fd, info.st_dev, info.st_ino));
  heldHere()[key] = lock;
  result = Result::Held;
  return lock;
}

DirLock::~DirLock() {
  heldHere().erase({dev_, ino_});
  ::close(fd_);  // closing the only descriptor releases the flock
}

}  // namespace cb
