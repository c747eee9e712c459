#pragma once
// Places runs of elements in a store of fixed capacity: the lowest free run that fits is taken,
// and a run given back joins the free runs beside it, so a store emptied piece by piece is one
// free run again.

#include <cstdint>
#include <iterator>
#include <map>
#include <optional>

namespace cb {

class RangeAllocator {
 public:
  explicit RangeAllocator(std::uint32_t capacity) : capacity_(capacity) {
    if (capacity > 0) free_[0] = capacity;
  }

  // The start of `count` elements now taken; none when no free run is that long.
  std::optional<std::uint32_t> take(std::uint32_t count) {
    if (count == 0) return std::nullopt;
    for (auto it = free_.begin(); it != free_.end(); ++it) {
      if (it->second < count) continue;
      const std::uint32_t at = it->first, left = it->second - count;
      free_.erase(it);
      if (left > 0) free_[at + count] = left;
      used_ += count;
      return at;
    }
    return std::nullopt;
  }

  // Gives back what take() returned for `count` elements.
  void give(std::uint32_t at, std::uint32_t count) {
    if (count == 0) return;
    used_ -= count;
    auto next = free_.lower_bound(at);
    if (next != free_.begin()) {
      auto before = std::prev(next);
      if (before->first + before->second == at) {
        at = before->first;
        count += before->second;
        free_.erase(before);
      }
    }
    if (next != free_.end() && at + count == next->first) {
      count += next->second;
      free_.erase(next);
    }
    free_[at] = count;
  }

  std::uint32_t capacity() const { return capacity_; }
  std::uint32_t used() const { return used_; }
  bool empty() const { return used_ == 0; }
  // Free runs (start, length), for tests.
  const std::map<std::uint32_t, std::uint32_t>& freeRuns() const { return free_; }

 private:
  std::uint32_t capacity_;
  std::uint32_t used_ = 0;
  std::map<std::uint32_t, std::uint32_t> free_;
};

}  // namespace cb
