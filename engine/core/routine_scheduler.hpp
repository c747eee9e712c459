#pragma once
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/time.hpp"

namespace cb {

class Behaviour;

class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Time& time) : time_(time) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine at once up to its first wait; the handle is empty when it already ended.
  RoutineHandle start(Behaviour& owner, Routine routine);
  void stop(RoutineHandle handle);
  void stopAll(const Behaviour& owner);
  bool isRunning(RoutineHandle handle) const;
  std::size_t count() const;

  // After the per-frame hooks: resumes every routine whose wait is over.
  void resumeFrame();
  // After each physics step: resumes the routines waiting for it.
  void resumePhysicsStep();

  // The routine being resumed or started right now (for nested starts).
  static RoutineScheduler* current();

 private:
  friend struct Routine::NestedAwaiter;
  friend struct Routine::promise_type;
  struct Entry {
    std::uint64_t id;
    HandleId owner;
    Routine::Handle handle;
    double due = 0;
    std::int64_t suspendFrame = 0;
    bool stopped = false;
  };

  RoutineHandle startWithOwner(HandleId owner, Routine routine);
  // Resumes one entry; returns false once it has ended.
  bool step(std::size_t index);
  void armWait(Entry& e);
  bool ready(const Entry& e, bool physicsPhase) const;
  Entry* findEntry(std::uint64_t id);
  const Entry* findEntry(std::uint64_t id) const;
  void compact();

  const Time& time_;
  std::vector<Entry> entries_;
  std::uint64_t nextId_ = 1;
  std::uint64_t running_ = 0;
  int depth_ = 0;
};

}  // namespace cb
