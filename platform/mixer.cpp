#include "platform/mixer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>

namespace plat {

namespace {

constexpr int kFade = Mixer::kFade;

// The left and right gains a voice is heard at, moving in a straight line to the ones its
// channel asks for, kFade frames after each new request.
struct Ramp {
  float l = 0, r = 0;
  float toL = 0, toR = 0;
  float dl = 0, dr = 0;
  int left = 0;  // frames still to go

  void start(float tl, float tr) {
    toL = tl, toR = tr;
    dl = (tl - l) / kFade, dr = (tr - r) / kFade;
    left = kFade;
  }
  void silence() { *this = Ramp{}; }
  bool silent() const { return l == 0 && r == 0; }
  // The gains of the next frame; the last step lands on the target exactly.
  void next() {
    if (left == 0) return;
    --left;
    l = left ? l + dl : toL;
    r = left ? r + dr : toR;
  }
};

}  // namespace

struct Channel {
  // What the game set, as it asks about it: every command changes these at once.
  const Sound* sound = nullptr;
  bool paused = false;
  bool finished = false;
  double position = 0;  // in source frames
  float volume = 1, pan = 0, rate = 1;

  // What is heard: the voice's gains, and the fall to silence of voices cut off by commands,
  // mixed ahead of time when they were cut (frames tailAt..kFade-1 still to be heard), so that
  // nothing here refers to a sound the channel no longer holds.
  Ramp gains;
  std::array<float, 2 * kFade> tail{};
  int tailAt = kFade;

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

// The pan law.
void targetGains(const Channel& c, float& l, float& r) {
  const float p = std::clamp(c.pan, -1.0f, 1.0f);
  l = p > 0 ? c.volume * (1 - p) : c.volume;
  r = p < 0 ? c.volume * (1 + p) : c.volume;
}

bool playable(const Sound& s) {
  return s.frames() > 0 && (s.channels == 1 || s.channels == 2);
}

// Adds `frames` frames of `s` from `at` at the gains of `gains` into `acc`, moving both on.
// False when a sound that does not loop ends before that, `at` then at its end.
bool render(const Sound& s, double& at, float rate, Ramp& gains, float* acc, int frames) {
  // Worked on in locals: the accumulator's floats could otherwise be the gains, as far as the
  // compiler knows, and every store to it would reload them.
  Ramp g = gains;
  double pos = at;
  const std::int64_t n = s.frames();
  const double step = std::max(0.0, static_cast<double>(rate)) * s.rate / Mixer::kRate;
  const std::int16_t* smp = s.samples.data();
  const int ch = s.channels;

  for (int f = 0; f < frames;) {
    // Gains that glide move on at every frame; steady ones hold to the end of the block.
    g.next();
    const float gl = g.l, gr = g.r;
    for (const int end = g.left > 0 ? f + 1 : frames; f < end; ++f) {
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
          gains = g;
          at = static_cast<double>(n);
          return false;
        }
        pos = std::fmod(pos, static_cast<double>(n));
      }
    }
  }
  gains = g;
  at = pos;
  return true;
}

// The channel's voice into the accumulator; returns when the block is done or the voice ends.
void mixVoice(Channel& c, float* acc, int frames) {
  if (!playable(*c.sound)) {
    c.finished = true;
    return;
  }
  if (!render(*c.sound, c.position, c.rate, c.gains, acc, frames)) c.finished = true;
}

void mixTail(Channel& c, float* acc, int frames) {
  const int n = std::min(frames, kFade - c.tailAt);
  const float* t = c.tail.data() + 2 * c.tailAt;
  for (int k = 0; k < 2 * n; ++k) acc[k] += t[k];
  c.tailAt += n;
}

// A voice that is being heard is cut off: what it would have played next goes into the tail,
// falling to silence, and the voice itself goes quiet, to rise again when it plays.
void fadeOut(Channel& c) {
  // Nothing heard yet, nothing to fall from.
  if (!c.active() || c.gains.silent() || !playable(*c.sound)) {
    c.gains.silence();
    return;
  }
  // The tail still to be heard moves to the front, for the new fall to be added over it.
  const int pending = kFade - c.tailAt;
  std::memmove(c.tail.data(), c.tail.data() + 2 * c.tailAt, sizeof(float) * 2 * pending);
  std::fill(c.tail.begin() + 2 * pending, c.tail.end(), 0.0f);
  c.tailAt = 0;
  Ramp fall = c.gains;
  fall.start(0, 0);
  double pos = c.position;
  render(*c.sound, pos, c.rate, fall, c.tail.data(), kFade);
  c.gains.silence();
}

// A voice starting to be heard rises from silence to its channel's gains.
void fadeIn(Channel& c) {
  float l, r;
  targetGains(c, l, r);
  c.gains.silence();
  c.gains.start(l, r);
}

// A change of volume or pan glides from the gains heard now.
void glide(Channel& c) {
  if (!c.active()) return;
  float l, r;
  targetGains(c, l, r);
  c.gains.start(l, r);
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
  for (auto& c : channels) {
    if (c->tailAt < kFade) mixTail(*c, acc.data(), frames);
    if (c->active()) mixVoice(*c, acc.data(), frames);
  }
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
  fadeOut(*c);
  c->sound = s;
  c->paused = true;
  c->finished = false;
  c->position = 0;
}

void Mixer::playSound(const Sound* s, Channel* c) {
  if (!s || !c) return;
  std::lock_guard g(impl_->lock);
  fadeOut(*c);
  c->sound = s;
  c->paused = false;
  c->finished = false;
  c->position = 0;
  fadeIn(*c);
}

void Mixer::pauseChannel(Channel* c) {
  if (!c) return;
  std::lock_guard g(impl_->lock);
  if (!c->sound) return;
  fadeOut(*c);
  c->paused = true;
}

void Mixer::resumeChannel(Channel* c) {
  if (!c) return;
  std::lock_guard g(impl_->lock);
  if (!c->sound || c->finished || !c->paused) return;
  c->paused = false;
  fadeIn(*c);
}

void Mixer::stopChannel(Channel* c) {
  if (!c) return;
  std::lock_guard g(impl_->lock);
  fadeOut(*c);
  c->sound = nullptr;
  c->paused = false;
  c->finished = false;
  c->position = 0;
}

void Mixer::setChannelVolume(Channel* c, float v) {
  if (!c) return;
  std::lock_guard g(impl_->lock);
  c->volume = std::isfinite(v) ? v : 0.0f;
  glide(*c);
}

void Mixer::setChannelPan(Channel* c, float p) {
  if (!c) return;
  std::lock_guard g(impl_->lock);
  c->pan = std::isfinite(p) ? std::clamp(p, -1.0f, 1.0f) : 0.0f;
  glide(*c);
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
