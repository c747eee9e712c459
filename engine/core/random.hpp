#pragma once
// The one seedable random source of the game (`--seed`). Main thread only.

#include <cstdint>
#include <random>

namespace cb {

class Random {
 public:
  static Random& get();

  void seed(std::uint64_t seed);
  std::uint64_t currentSeed() const { return seed_; }

  // Integer in [min, max): max is exclusive, and min is returned when max <= min.
  int range(int min, int max);
  // Float in [min, max], both ends included.
  float range(float min, float max);
  // Float in [0, 1].
  float value();
  std::uint64_t next();

 private:
  Random();
  std::uint64_t seed_ = 1;
  std::mt19937_64 engine_;
};

}  // namespace cb
