#pragma once
// Timed routines: C++20 coroutines owned by a behaviour and resumed by the engine once per frame
// (after the per-frame hooks) once their wait is over.
//
//   cb::Routine wfsLoadScene(std::string name) {
//     co_await cb::waitSeconds(1);
//     engine().loadScene(name);
//   }
//   startRoutine(wfsLoadScene("GamePlay"));
//
// A routine ends when it returns, when its handle is stopped, when its behaviour stops all its
// routines, or when its object goes inactive or away. Arguments are copied into the routine's
// frame, so pass values, not references to locals.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace cb {

struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

enum class WaitKind { None, Seconds, RealSeconds, NextFrame, PhysicsStep, Until, Routine };

struct Wait {
  WaitKind kind = WaitKind::None;
  double seconds = 0;
  std::function<bool()> condition;
  RoutineHandle routine;
};

struct WaitSeconds {
  double seconds;
};
struct WaitRealSeconds {
  double seconds;
};
struct WaitNextFrame {};
struct WaitPhysicsStep {};
struct WaitUntil {
  std::function<bool()> condition;
};
struct WaitRoutine {
  RoutineHandle routine;
};

// Seconds of scaled game time (a time scale of 0 holds the routine).
inline WaitSeconds waitSeconds(double s) { return {s}; }
// Seconds of real time, running during a pause.
inline WaitRealSeconds waitRealSeconds(double s) { return {s}; }
inline WaitNextFrame nextFrame() { return {}; }
// Resumes right after the next physics step.
inline WaitPhysicsStep endOfPhysicsStep() { return {}; }
// Checked once per frame, from the next frame on.
inline WaitUntil waitUntil(std::function<bool()> condition) { return {std::move(condition)}; }
inline WaitRoutine waitFor(RoutineHandle r) { return {r}; }

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct WaitAwaiter {
    promise_type* promise;
    Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle) noexcept { promise->wait = std::move(wait); }
    void await_resume() const noexcept {}
  };

  // `co_await otherRoutine(...)` starts the inner routine under the same behaviour and waits for
  // it.
  struct NestedAwaiter {
    promise_type* promise;
    RoutineHandle inner;
    bool await_ready() const noexcept;
    void await_suspend(Handle) noexcept { promise->wait = Wait{WaitKind::Routine, 0, {}, inner}; }
    void await_resume() const noexcept {}
  };

  struct promise_type {
    Wait wait;
    void* scheduler = nullptr;  // the RoutineScheduler that runs this routine
    std::uint64_t owner = 0;    // the routine's own id, for nested starts

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;

    WaitAwaiter await_transform(WaitSeconds w) {
      return {this, Wait{WaitKind::Seconds, w.seconds}};
    }
    WaitAwaiter await_transform(WaitRealSeconds w) {
      return {this, Wait{WaitKind::RealSeconds, w.seconds}};
    }
    WaitAwaiter await_transform(WaitNextFrame) { return {this, Wait{WaitKind::NextFrame}}; }
    WaitAwaiter await_transform(WaitPhysicsStep) { return {this, Wait{WaitKind::PhysicsStep}}; }
    WaitAwaiter await_transform(WaitUntil w) {
      return {this, Wait{WaitKind::Until, 0, std::move(w.condition)}};
    }
    WaitAwaiter await_transform(WaitRoutine w) {
      return {this, Wait{WaitKind::Routine, 0, {}, w.routine}};
    }
    NestedAwaiter await_transform(Routine&& inner);
  };

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  Handle release() { return std::exchange(handle_, {}); }
  explicit operator bool() const { return static_cast<bool>(handle_); }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

}  // namespace cb
