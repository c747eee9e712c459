#pragma once
// An event is a listener list. Persistent listeners are set up by the scene (a target behaviour,
// an operation name and an optional fixed argument) and are copied with templates; run-time
// listeners are added by code. Raising calls the persistent ones, then the run-time ones in the
// order added. removeAllListeners() removes only the run-time ones.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/op_arg.hpp"

namespace cb {

class Behaviour;

struct PersistentCall {
  Ref<Behaviour> target;
  std::string op;
  OpArg arg;
  // When set, the event's own argument (a slider's value) is passed instead of `arg`.
  bool dynamicArg = false;
};

// Calls a named operation; defined with the operation tables.
void callPersistent(const PersistentCall& call, const OpArg& eventArg);

class EventBase {
 public:
  std::vector<PersistentCall> persistent;

  void addPersistent(Behaviour* target, std::string op, OpArg arg = {});
  // The event's own argument is passed to the operation.
  void addPersistentDynamic(Behaviour* target, std::string op);
};

template <class... A>
class Event : public EventBase {
 public:
  using Listener = std::function<void(A...)>;

  Event() = default;
  // Copies keep the scene's persistent listeners but not the listeners code added at run time.
  Event(const Event& o) : EventBase(o) {}
  Event& operator=(const Event& o) {
    EventBase::operator=(o);
    return *this;
  }

  int addListener(Listener fn) {
    int id = nextId_++;
    runtime_.emplace_back(id, std::move(fn));
    return id;
  }
  void removeListener(int id) {
    std::erase_if(runtime_, [id](auto& l) { return l.first == id; });
  }
  void removeAllListeners() { runtime_.clear(); }
  std::size_t runtimeCount() const { return runtime_.size(); }

  void invoke(A... args) {
    OpArg eventArg = toArg(args...);
    // Listeners may add or remove listeners while the event is raised: iterate over copies.
    auto calls = persistent;
    for (auto& c : calls) callPersistent(c, eventArg);
    auto listeners = runtime_;
    for (auto& [id, fn] : listeners) fn(args...);
  }

 private:
  static OpArg toArg() { return {}; }
  template <class T>
  static OpArg toArg(const T& v) {
    if constexpr (std::is_same_v<T, int> || std::is_same_v<T, bool> || std::is_same_v<T, float> ||
                  std::is_same_v<T, std::string>)
      return OpArg(v);
    else return {};
  }
  template <class T, class U, class... R>
  static OpArg toArg(const T&, const U&, const R&...) {
    return {};
  }

  std::vector<std::pair<int, Listener>> runtime_;
  int nextId_ = 1;
};

}  // namespace cb
