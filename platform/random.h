#pragma once
#include <cstdint>

namespace plat {

// The game's seedable generator. The same seed always gives the same sequence, so tests seed it
// with a constant and the game seeds it from the millisecond clock.
class Random {
 public:
  explicit Random(std::int32_t seed = 0x1234) { seedRnd(seed); }
  void seedRnd(std::int32_t seed);
  // Uniform integer in [a, b]; the bounds may come in either order.
  int rand(int a, int b);

 private:
  std::uint64_t next();
  std::uint64_t state_ = 0;
};

}  // namespace plat
