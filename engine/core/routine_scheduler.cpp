/*
 * Runs coroutines for behaviours and resumes them as their waits end. Starting a routine adds an
 * entry and steps it at once to its first wait; the frame and physics passes then step the entries
 * that ready() accepts. The wait itself lives in the coroutine's promise, while the entry holds
 * its deadline and suspend frame. Stopping only marks an entry, and compact() frees the frames
 * once no routine is being resumed.
 */
#include "engine/core/routine_scheduler.hpp"

#include <algorithm>

#include "engine/core/behaviour.hpp"
#include "engine/core/log.hpp"

namespace cb {

namespace {
thread_local RoutineScheduler* tCurrent = nullptr;

// Restores the previous scheduler rather than null, so a routine started from inside another
// leaves the outer one's scheduler current.
struct CurrentScope {
  RoutineScheduler* previous;
  explicit CurrentScope(RoutineScheduler* s) : previous(tCurrent) { tCurrent = s; }
  ~CurrentScope() { tCurrent = previous; }
};
}  // namespace

// Once this returns, the coroutine goes to its final suspend point, so done() is true and step()
// treats it as ended.
void Routine::promise_type::unhandled_exception() noexcept {
  logError("a timed routine threw; it is ended");
}

// The promise's owner is the outer routine's entry id; the behaviour's handle is read from that
// entry, so stopAll also reaches the inner routine. The inner one runs to its first wait here,
// before the outer suspends.
Routine::NestedAwaiter Routine::promise_type::await_transform(Routine&& inner) {
  auto* sched = static_cast<RoutineScheduler*>(scheduler);
  RoutineHandle h;
  if (sched) {
    HandleId ownerId;
    if (auto* e = sched->findEntry(owner)) ownerId = e->owner;
    h = sched->startWithOwner(ownerId, std::move(inner));
  }
  return NestedAwaiter{this, h};
}

// An inner routine that ended in its first step has an empty handle, so the outer one carries on
// without suspending.
bool Routine::NestedAwaiter::await_ready() const noexcept {
  auto* sched = static_cast<RoutineScheduler*>(promise->scheduler);
  return !sched || !sched->isRunning(inner);
}

RoutineScheduler* RoutineScheduler::current() { return tCurrent; }

RoutineScheduler::~RoutineScheduler() {
  for (auto& e : entries_)
    if (e.handle) e.handle.destroy();
}

RoutineHandle RoutineScheduler::start(Behaviour& owner, Routine routine) {
  return startWithOwner(owner.handleId(), std::move(routine));
}

RoutineHandle RoutineScheduler::startWithOwner(HandleId owner, Routine routine) {
  auto handle = routine.release();
  if (!handle) return {};
  std::uint64_t id = nextId_++;
  handle.promise().scheduler = this;
  handle.promise().owner = id;
  entries_.push_back(Entry{id, owner, handle});
  if (!step(entries_.size() - 1)) return {};
  return RoutineHandle{id};
}

// The id and coroutine handle are copied out before resuming, and the entry is looked up again by
// id afterwards, because a reference into entries_ may dangle by then.
bool RoutineScheduler::step(std::size_t index) {
  CurrentScope scope(this);
  std::uint64_t id = entries_[index].id;
  Routine::Handle handle = entries_[index].handle;
  std::uint64_t previous = running_;
  running_ = id;
  ++depth_;
  handle.resume();  // may start other routines: entries_ can grow and move
  --depth_;
  running_ = previous;
  Entry* e = findEntry(id);
  if (!e) return false;
  if (e->stopped || handle.done()) {
    e->stopped = true;
    return false;
  }
  armWait(*e);
  return true;
}

// Deadlines are set at suspension: waiting 2 seconds at time 10 makes the routine due at 12.
void RoutineScheduler::armWait(Entry& e) {
  Wait& w = e.handle.promise().wait;
  e.suspendFrame = time_.frameCount;
  if (w.kind == WaitKind::Seconds) e.due = time_.time + w.seconds;
  else if (w.kind == WaitKind::RealSeconds) e.due = time_.unscaledTime + w.seconds;
}

bool RoutineScheduler::ready(const Entry& e, bool physicsPhase) const {
  const Wait& w = e.handle.promise().wait;
  if (physicsPhase) return w.kind == WaitKind::PhysicsStep;
  // Even a wait of 0 seconds lasts until the next frame: suspended in frame 7, it can resume in
  // frame 8 at the earliest. Waits on another routine skip this test, so they can end in the same
  // frame.
  bool laterFrame = time_.frameCount > e.suspendFrame;
  switch (w.kind) {
    case WaitKind::None:
    case WaitKind::NextFrame:
      return laterFrame;
    case WaitKind::Seconds:
      return laterFrame && time_.time + kTimeEpsilon >= e.due;
    case WaitKind::RealSeconds:
      return laterFrame && time_.unscaledTime + kTimeEpsilon >= e.due;
    case WaitKind::PhysicsStep:
      return false;
    case WaitKind::Until:
      return laterFrame && (!w.condition || w.condition());
    case WaitKind::Routine:
      return !isRunning(w.routine);
  }
  return false;
}

void RoutineScheduler::stop(RoutineHandle handle) {
  if (Entry* e = findEntry(handle.id)) e->stopped = true;
  if (depth_ == 0) compact();
}

void RoutineScheduler::stopAll(const Behaviour& owner) {
  HandleId id = owner.handleId();
  for (auto& e : entries_)
    if (e.owner == id) e.stopped = true;
  if (depth_ == 0) compact();
}

bool RoutineScheduler::isRunning(RoutineHandle handle) const {
  const Entry* e = findEntry(handle.id);
  return e && !e->stopped && !e->handle.done();
}

std::size_t RoutineScheduler::count() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(),
                    [](const Entry& e) { return !e.stopped && !e.handle.done(); }));
}

void RoutineScheduler::resumeFrame() {
  // Two passes so a routine waiting for an inner one resumes in the frame the inner one ends.
  for (int pass = 0; pass < 2; ++pass) {
    // The count is fixed before the pass, so routines started during it are not visited by it. If
    // entry 0 waits for entry 1 and that one ends in the first pass, entry 0 resumes in the
    // second.
    std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n && i < entries_.size(); ++i) {
      Entry& e = entries_[i];
      if (e.stopped) continue;
      if (!HandleRegistry::get().resolve(e.owner)) {
        e.stopped = true;
        continue;
      }
      if (pass == 1 && e.handle.promise().wait.kind != WaitKind::Routine) continue;
      if (ready(e, false)) step(i);
    }
  }
  compact();
}

void RoutineScheduler::resumePhysicsStep() {
  std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n && i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (!e.stopped && ready(e, true)) step(i);
  }
  compact();
}

RoutineScheduler::Entry* RoutineScheduler::findEntry(std::uint64_t id) {
  for (auto& e : entries_)
    if (e.id == id) return &e;
  return nullptr;
}

const RoutineScheduler::Entry* RoutineScheduler::findEntry(std::uint64_t id) const {
  for (auto& e : entries_)
    if (e.id == id) return &e;
  return nullptr;
}

void RoutineScheduler::compact() {
  if (depth_ > 0) return;  // never destroy a frame that is on the stack
  // Frames are destroyed only after their entries are erased: destroying one runs the destructors
  // of its locals, which could call back into the scheduler and must find entries_ consistent.
  std::vector<Routine::Handle> dead;
  std::erase_if(entries_, [&](Entry& e) {
    if (e.stopped || e.handle.done()) {
      dead.push_back(e.handle);
      return true;
    }
    return false;
  });
  for (auto h : dead) h.destroy();
}

}  // namespace cb
