#pragma once
// Counters a player can push without end (coins, fines): they stop at the ends of int instead of
// wrapping, so a balance at the limit stays there rather than turning negative.

#include <limits>

namespace game {

constexpr int saturatingAdd(int a, int b) {
  int sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

}  // namespace game
