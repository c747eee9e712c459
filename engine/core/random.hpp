#pragma once
// The one seedable random source of the game (`--seed`). Main thread only.

#include <cstdint>
#include <memory>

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

  ~Random();

 private:
  // The generator lives in random.cpp, so that <random> stays out of the files that draw numbers.
  struct Generator;

  Random();
  std::uint64_t seed_ = 1;
  std::unique_ptr<Generator> generator_;
};

}  // namespace cb
