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
  // The float accumulator of one block: mixing in float and saturating once at the end keeps
  // loud sums from wrapping.
  static constexpr int kBlock = 512;
  std::array<float, 2 * kBlock> acc{};

  void mixBlock(std::int16_t* out, int frames);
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

std::int16_t saturate(float v) {
  if (!(v > -32768.0f)) return v != v ? 0 : -32768;  // NaN stays silent
  if (v >= 32767.0f) return 32767;
  return static_cast<std::int16_t>(std::lrint(v));
}

}  // namespace

void Mixer::Impl::mixBlock(std::int16_t* out, int frames) {
  std::fill(acc.begin(), acc.begin() + 2 * frames, 0.0f);
  for (auto& c : channels)
    if (c->active()) mixVoice(*c, acc.data(), frames);
  for (int k = 0; k < 2 * frames; ++k) out[k] = saturate(acc[k]);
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
