#include "platform/mixer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

namespace plat {

struct Channel {
  const Sound* sound = nullptr;
  bool paused = false;
  bool finished = false;
  double position = 0;  // in source frames
  float volume = 1, pan = 0, rate = 1;

  bool active() const { return sound && !paused && !finished; }
};

struct Mixer::Impl {
  // Every command and every mix takes this lock, so commands take effect in call order and a
  // mix never sees a half-applied one.
  std::mutex lock;
  std::vector<std::unique_ptr<Channel>> channels;
  // The float accumulator of one block: mixing in float and limiting once at the end keeps
  // loud sums from wrapping or clipping.
  static constexpr int kBlock = 512;
  std::array<float, 2 * kBlock> acc{};
  // The limiter's level: the stereo peak, smoothed so that the gain it sets changes far more
  // slowly than the waveform; `hold` counts the frames it still keeps a peak.
  float level = 0;
  int hold = 0;

  void mixBlock(std::int16_t* out, int frames);
  void limit(int frames);
};

namespace {

// One voice into the accumulator; returns when the block is done or the voice ends.
void mixVoice(Channel& c, float* acc, int frames) {
  const Sound& s = *c.sound;
  const std::int64_t n = s.frames();
  if (n <= 0 || (s.channels != 1 && s.channels != 2)) {
    c.finished = true;
    return;
  }
  const float p = std::clamp(c.pan, -1.0f, 1.0f);
  const float gl = p > 0 ? c.volume * (1 - p) : c.volume;
  const float gr = p < 0 ? c.volume * (1 + p) : c.volume;
  const double step = std::max(0.0, static_cast<double>(c.rate)) * s.rate / Mixer::kRate;
  const std::int16_t* smp = s.samples.data();
  const int ch = s.channels;
  double pos = c.position;

  for (int f = 0; f < frames; ++f) {
    const std::int64_t i = static_cast<std::int64_t>(pos);
    const float t = static_cast<float>(pos - static_cast<double>(i));
    // The frame after the last one is the first when looping, silence otherwise.
    const std::int64_t j = i + 1 < n ? i + 1 : (s.loop ? 0 : -1);
    float l0 = smp[i * ch], r0 = smp[i * ch + ch - 1];
    float l1 = j >= 0 ? smp[j * ch] : 0.0f, r1 = j >= 0 ? smp[j * ch + ch - 1] : 0.0f;
    const float l = l0 + (l1 - l0) * t;
    const float r = r0 + (r1 - r0) * t;
    acc[2 * f] += l * gl;
    acc[2 * f + 1] += r * gr;

    pos += step;
    if (pos >= static_cast<double>(n)) {
      if (!s.loop) {
        c.finished = true;
        c.position = static_cast<double>(n);
        return;
      }
      pos = std::fmod(pos, static_cast<double>(n));
    }
  }
  c.position = pos;
}

// Below the knee the mix passes untouched: unit gain and the pan law hold exactly. A louder mix
// is turned down to the knee, and what overshoots while the gain is still falling is bent
// smoothly towards a ceiling a little below full scale, which it only nears.
constexpr float kKnee = 0.8f * 32768;
constexpr float kCeiling = 0.97f * 32768;
constexpr float kMaxLevel = 1e30f;
// The level rises within about 0.1 ms, holds its peak for 20 ms (longer than a cycle of the
// lowest rumble, so the gain does not ripple with the waveform) and then falls back in about
// 200 ms.
const float kRise = static_cast<float>(1 - std::exp(-1.0 / (0.0001 * Mixer::kRate)));
constexpr int kHold = Mixer::kRate / 50;
const float kFall = static_cast<float>(std::exp(-1.0 / (0.200 * Mixer::kRate)));

float softCeiling(float v) {
  const float a = std::fabs(v);
  if (!(a > kKnee)) return v;
  // tanh leaves the line with slope 1 and no bend, so the knee itself adds no edge.
  constexpr float room = kCeiling - kKnee;
  return std::copysign(kKnee + room * std::tanh((a - kKnee) / room), v);
}

std::int16_t toSample(float v) {
  if (v != v) return 0;  // NaN stays silent
  return static_cast<std::int16_t>(std::lrint(std::clamp(v, -32768.0f, 32767.0f)));
}

}  // namespace

void Mixer::Impl::limit(int frames) {
  for (int f = 0; f < frames; ++f) {
    float& l = acc[2 * f];
    float& r = acc[2 * f + 1];
    const float peak = std::max(std::fabs(l), std::fabs(r));
    const bool rising = peak > level;
    const float held = hold > 0 ? level : peak + (level - peak) * kFall;
    level = rising ? level + (peak - level) * kRise : held;
    hold = rising ? kHold : std::max(hold - 1, 0);
    // Kept finite, so an absurd volume cannot silence the mix for good, and clear of denormals
    // in long silences.
    level = level >= 1 ? std::min(level, kMaxLevel) : 0.0f;
    // One gain for both sides keeps the stereo picture; below the knee it is exactly 1.
    const float gain = kKnee / std::max(level, kKnee);
    l = softCeiling(l * gain);
    r = softCeiling(r * gain);
  }
}

void Mixer::Impl::mixBlock(std::int16_t* out, int frames) {
  std::fill(acc.begin(), acc.begin() + 2 * frames, 0.0f);
  for (auto& c : channels)
    if (c->active()) mixVoice(*c, acc.data(), frames);
  limit(frames);
  for (int k = 0; k < 2 * frames; ++k) out[k] = toSample(acc[k]);
}

Mixer::Mixer() : impl_(std::make_unique<Impl>()) {
  impl_->channels.reserve(16);
}

Mixer::~Mixer() {
  device_.reset();
}

void Mixer::closeDevice() {
  device_.reset();
}

Channel* Mixer::allocChannel() {
  auto c = std::make_unique<Channel>();
  Channel* raw = c.get();
  std::lock_guard g(impl_->lock);
  impl_->channels.push_back(std::move(c));
  return raw;
}

void Mixer::cueSound(const Sound* s, Channel* c) {
  if (!s || !c) return;
  std::lock_guard g(impl_->lock);
  c->sound = s;
  c->paused = true;
  c->finished = false;
  c->position = 0;
}

void Mixer::playSound(const Sound* s, Channel* c) {
  if (!s || !c) return;
  std::lock_guard g(impl_->lock);
  c->sound = s;
  c->paused = false;
  c->finished = false;
  c->position = 0;
}

void Mixer::pauseChannel(Channel* c) {
  if (!c) return;
  std::lock_guard g(impl_->lock);
  if (c->sound) c->paused = true;
}

void Mixer::resumeChannel(Channel* c) {
  if (!c) return;
  std::lock_guard g(impl_->lock);
  if (c->sound && !c->finished) c->paused = false;
}

void Mixer::stopChannel(Channel* c) {
  if (!c) return;
  std::lock_guard g(impl_->lock);
  c->sound = nullptr;
  c->paused = false;
  c->finished = false;
  c->position = 0;
}

void Mixer::setChannelVolume(Channel* c, float v) {
  if (!c) return;
  std::lock_guard g(impl_->lock);
  c->volume = std::isfinite(v) ? v : 0.0f;
}

void Mixer::setChannelPan(Channel* c, float p) {
  if (!c) return;
  std::lock_guard g(impl_->lock);
  c->pan = std::isfinite(p) ? std::clamp(p, -1.0f, 1.0f) : 0.0f;
}

void Mixer::setChannelRate(Channel* c, float r) {
  if (!c) return;
  std::lock_guard g(impl_->lock);
  c->rate = std::isfinite(r) ? r : 0.0f;
}

bool Mixer::channelPlaying(Channel* c) {
  if (!c) return false;
  std::lock_guard g(impl_->lock);
  return c->active();
}

void Mixer::mix(std::int16_t* out, int frames) {
  if (!out || frames <= 0) return;
  std::lock_guard g(impl_->lock);
  while (frames > 0) {
    const int n = std::min(frames, Impl::kBlock);
    impl_->mixBlock(out, n);
    out += 2 * n;
    frames -= n;
  }
}

ChannelInfo Mixer::info(Channel* c) {
  ChannelInfo i;
  if (!c) return i;
  std::lock_guard g(impl_->lock);
  i.sound = c->sound;
  i.paused = c->paused;
  i.finished = c->finished;
  i.position = c->position;
  i.volume = c->volume;
  i.pan = c->pan;
  i.rate = c->rate;
  return i;
}

}  // namespace plat
