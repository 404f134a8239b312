#pragma once
#include <cstdint>

namespace plat {

// A 32-bit millisecond clock. Differences must be taken with ElapsedMs so a wrap does not matter.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int32_t milliSecs() = 0;  // a live reading, not a per-frame snapshot
  virtual void delay(int ms) = 0;
};

inline std::int32_t ElapsedMs(std::int32_t now, std::int32_t before) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(now) -
                                   static_cast<std::uint32_t>(before));
}

// The real clock: monotonic time since the clock was made, truncated to 32 bits.
class SystemClock final : public Clock {
 public:
  SystemClock();
  std::int32_t milliSecs() override;
  void delay(int ms) override;

 private:
  std::int64_t startNs_;
};

// A clock for tests: time moves only when told to. Each reading may also advance it by
// `perRead` ms, so busy-wait loops on the clock end.
class StepClock final : public Clock {
 public:
  explicit StepClock(std::int32_t start = 0, std::int32_t perRead = 0)
      : now_(start), perRead_(perRead) {}
  std::int32_t milliSecs() override {
    std::int32_t t = now_;
    advance(perRead_);
    return t;
  }
  void delay(int ms) override { advance(ms); }
  void advance(std::int32_t ms) {
    now_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(now_) +
                                     static_cast<std::uint32_t>(ms));
  }
  void set(std::int32_t t) { now_ = t; }
  void setPerRead(std::int32_t ms) { perRead_ = ms; }
  std::int32_t now() const { return now_; }

 private:
  std::int32_t now_;
  std::int32_t perRead_;
};

}  // namespace plat
