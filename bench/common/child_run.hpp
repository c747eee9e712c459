#pragma once
// A measurement in a child process of its own, so its peak resident memory (and whatever else it
// holds) does not mix with this process's or another run's. The child runs a function and hands
// its value back through a pipe; the value must be trivially copyable.

#include <sys/wait.h>
#include <unistd.h>

#include <type_traits>
#include <utility>

namespace bench {

template <class T>
class ChildRun {
  static_assert(std::is_trivially_copyable_v<T>, "the value crosses a pipe as bytes");

 public:
  // Forks now; the child runs `fn` and exits. This process goes on at once (run something of its
  // own beside it) and collects the value with result().
  template <class Fn>
  explicit ChildRun(Fn&& fn) {
    if (pipe(fds_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds_[0]);
      T value = std::forward<Fn>(fn)();
      (void)!write(fds_[1], &value, sizeof value);
      _exit(0);
    }
    close(fds_[1]);
    if (pid_ < 0) close(fds_[0]);
  }
  ChildRun(const ChildRun&) = delete;
  ChildRun& operator=(const ChildRun&) = delete;
  ~ChildRun() { (void)result(); }

  // Waits for the child: its value, or T{} when it did not hand one back (it failed or died).
  T result() {
    if (pid_ > 0) {
      if (read(fds_[0], &value_, sizeof value_) != static_cast<ssize_t>(sizeof value_)) value_ = T{};
      close(fds_[0]);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
    return value_;
  }

 private:
  int fds_[2] = {-1, -1};
  pid_t pid_ = -1;
  T value_{};
};

// Runs `fn` in a child and waits for its value (T{} when it gave none).
template <class Fn>
auto inChild(Fn&& fn) {
  using T = std::decay_t<decltype(fn())>;
  return ChildRun<T>(std::forward<Fn>(fn)).result();
}

}  // namespace bench
