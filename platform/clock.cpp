/*
 * Milliseconds since construction, taken from the steady clock so that setting the wall clock
 * never moves readings backwards.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace plat {

namespace {
std::int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

SystemClock::SystemClock() : startNs_(nowNs()) {}

std::int32_t SystemClock::milliSecs() {
  const std::int64_t ms = (nowNs() - startNs_) / 1000000;
  // Keeps the low 32 bits, so after about 24.8 days the readings turn negative, which ElapsedMs
  // tolerates.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms));
}

void SystemClock::delay(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace plat
