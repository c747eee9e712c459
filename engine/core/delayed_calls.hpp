#pragma once
// Delayed calls by operation name: invoke(name, delay) and invokeRepeating(name, first, every).
// They count scaled time, keep running while the object is inactive and end with the behaviour.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/time.hpp"

namespace cb {

class Behaviour;

class DelayedCalls {
 public:
  explicit DelayedCalls(const Time& time) : time_(time) {}

  void invoke(Behaviour& owner, std::string op, double delay);
  void invokeRepeating(Behaviour& owner, std::string op, double first, double every);
  void cancel(const Behaviour& owner, std::string_view op);
  void cancelAll(const Behaviour& owner);
  bool isInvoking(const Behaviour& owner, std::string_view op) const;
  bool isInvoking(const Behaviour& owner) const;
  std::size_t count() const { return entries_.size(); }

  // Fires every call that is due, earliest first; each entry fires at most once per frame.
  void run();

 private:
  struct Entry {
    HandleId owner;
    std::string op;
    double due;
    double every;  // <= 0: one-shot
    std::uint64_t seq;
    bool cancelled = false;
  };
  const Time& time_;
  std::vector<Entry> entries_;
  std::uint64_t nextSeq_ = 1;
};

}  // namespace cb
