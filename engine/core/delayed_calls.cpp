/*
 * Keeps delayed calls in one flat list, each entry naming its owner by handle and its operation by
 * name, with an absolute due time in scaled seconds. `run` fires the due ones through
 * `callOperation`. A fired operation may add or cancel entries, so `run` works from a separate
 * list of sequence numbers and looks each entry up again.
 */
#include "engine/core/delayed_calls.hpp"

#include <algorithm>

#include "engine/core/behaviour.hpp"
#include "engine/core/operations.hpp"

namespace cb {

void DelayedCalls::invoke(Behaviour& owner, std::string op, double delay) {
  // A negative delay counts as 0, which makes the call due at the next `run`.
  entries_.push_back(
      {owner.handleId(), std::move(op), time_.time + std::max(0.0, delay), 0, nextSeq_++});
}

void DelayedCalls::invokeRepeating(Behaviour& owner, std::string op, double first, double every) {
  entries_.push_back(
      {owner.handleId(), std::move(op), time_.time + std::max(0.0, first), every, nextSeq_++});
}

void DelayedCalls::cancel(const Behaviour& owner, std::string_view op) {
  for (auto& e : entries_)
    if (e.owner == owner.handleId() && e.op == op) e.cancelled = true;
  std::erase_if(entries_, [](const Entry& e) { return e.cancelled; });
}

void DelayedCalls::cancelAll(const Behaviour& owner) {
  for (auto& e : entries_)
    if (e.owner == owner.handleId()) e.cancelled = true;
  std::erase_if(entries_, [](const Entry& e) { return e.cancelled; });
}

bool DelayedCalls::isInvoking(const Behaviour& owner, std::string_view op) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return !e.cancelled && e.owner == owner.handleId() && e.op == op;
  });
}

bool DelayedCalls::isInvoking(const Behaviour& owner) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return !e.cancelled && e.owner == owner.handleId(); });
}

void DelayedCalls::run() {
  // Collect what is due now; calls made while firing join next frame's run.
  std::vector<std::uint64_t> due;
  std::vector<std::pair<double, std::uint64_t>> order;
  for (auto& e : entries_)
    if (!e.cancelled && time_.time + kTimeEpsilon >= e.due) order.emplace_back(e.due, e.seq);
  // Pairs compare by due time, then by sequence number, so calls due at the same moment fire in
  // the order they were made.
  std::sort(order.begin(), order.end());
  for (auto& [t, seq] : order) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [seq](const Entry& e) { return e.seq == seq; });
    if (it == entries_.end() || it->cancelled) continue;
    auto* target = static_cast<Handled*>(HandleRegistry::get().resolve(it->owner));
    auto* owner = dynamic_cast<Behaviour*>(target);
    // Copied, and the entry updated before the call, because the operation may change `entries_`
    // and leave `it` dangling.
    std::string op = it->op;
    if (!owner) {
      it->cancelled = true;
      continue;
    }
    // Counted from the old due time, not from now, so lateness does not add up: due at 1.0, every
    // 0.5 and fired at 1.2, it is next due at 1.5.
    if (it->every > 0) it->due += it->every;
    else it->cancelled = true;
    callOperation(*owner, op);
  }
  std::erase_if(entries_, [](const Entry& e) { return e.cancelled; });
}

}  // namespace cb
