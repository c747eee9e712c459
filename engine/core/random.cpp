/*
 * Draws all numbers from one shared 64-bit Mersenne Twister, so a result depends on the seed and
 * on every draw made before it.
 */
#include "engine/core/random.hpp"

#include <random>

namespace cb {

struct Random::Generator {
  std::mt19937_64 engine;
};

Random& Random::get() {
  static Random instance;
  return instance;
}

Random::Random() : generator_(std::make_unique<Generator>()) { seed(1); }

Random::~Random() = default;

void Random::seed(std::uint64_t seed) {
  seed_ = seed;
  generator_->engine.seed(seed);
}

int Random::range(int min, int max) {
  if (max <= min) return min;
  // The distribution includes both ends, hence max - 1: range(0, 3) gives 0, 1 or 2. An empty
  // range has already returned without advancing the engine.
  std::uniform_int_distribution<int> d(min, max - 1);
  return d(generator_->engine);
}

float Random::range(float min, float max) {
  if (max <= min) return min;
  // Uniform on the closed interval: draw 24 bits and scale by 2^24 - 1 so both ends occur.
  auto bits = static_cast<std::uint32_t>(generator_->engine() >> 40);
  return min + (max - min) * (static_cast<float>(bits) / 16777215.0f);
}

float Random::value() { return range(0.0f, 1.0f); }

std::uint64_t Random::next() { return generator_->engine(); }

}  // namespace cb
