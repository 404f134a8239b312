#include "platform/random.h"

namespace plat {

void Random::seedRnd(std::int32_t seed) {
  state_ = static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed)) * 0x9E3779B97F4A7C15ull +
           0x2545F4914F6CDD1Dull;
}

// splitmix64: small, fast and of good quality for a game.
std::uint64_t Random::next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

int Random::rand(int a, int b) {
  if (a > b) {
    const int t = a;
    a = b;
    b = t;
  }
  const std::uint64_t span =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - static_cast<std::int64_t>(a)) + 1;
  // Rejection keeps the draw uniform for every span.
  const std::uint64_t limit = ~0ull - (~0ull % span);
  std::uint64_t r;
  do {
    r = next();
  } while (r >= limit);
  return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(r % span));
}

}  // namespace plat
