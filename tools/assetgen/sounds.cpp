// The eight sounds, synthesised from noise, filters and oscillators. Loops are exactly periodic:
// oscillators run whole cycles per loop, events wrap around the end, and recursive filters run
// over three copies of their input, keeping the last.
#include <algorithm>
#include <cmath>

#include "painters.h"

namespace ag {
namespace {

using Buf = std::vector<double>;

struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  static Biquad make(const char* type, double f, double q, double rate) {
    const double w = 2 * kPi * f / rate, cw = std::cos(w), sw = std::sin(w), al = sw / (2 * q);
    Biquad b;
    double a0 = 1 + al;
    if (type[0] == 'l') {  // low pass
      b.b0 = (1 - cw) / 2, b.b1 = 1 - cw, b.b2 = (1 - cw) / 2;
    } else if (type[0] == 'h') {  // high pass
      b.b0 = (1 + cw) / 2, b.b1 = -(1 + cw), b.b2 = (1 + cw) / 2;
    } else {  // band pass, 0 dB peak
      b.b0 = al, b.b1 = 0, b.b2 = -al;
    }
    b.a1 = -2 * cw, b.a2 = 1 - al;
    b.b0 /= a0, b.b1 /= a0, b.b2 /= a0, b.a1 /= a0, b.a2 /= a0;
    return b;
  }
  // Filters in place; `circular` warms the state up on two earlier copies so a loop stays seamless.
  void run(Buf& x, bool circular) const {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    const int passes = circular ? 3 : 1;
    Buf out(x.size());
    for (int p = 0; p < passes; ++p)
      for (std::size_t i = 0; i < x.size(); ++i) {
        const double y = b0 * x[i] + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x[i], y2 = y1, y1 = y;
        out[i] = y;
      }
    x.swap(out);
  }
};

Buf Filter(Buf x, const char* type, double f, double q, double rate, bool circular) {
  Biquad::make(type, f, q, rate).run(x, circular);
  return x;
}

Buf WhiteNoise(Rng& r, std::size_t n) {
  Buf b(n);
  for (double& v : b) v = r.uni() * 2 - 1;
  return b;
}

// Pink noise (Kellet's filter), circular.
Buf Pink(Rng& r, std::size_t n) {
  Buf w = WhiteNoise(r, n), out(n);
  double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
  for (int p = 0; p < 3; ++p)
    for (std::size_t i = 0; i < n; ++i) {
      const double x = w[i];
      b0 = 0.99886 * b0 + x * 0.0555179;
      b1 = 0.99332 * b1 + x * 0.0750759;
      b2 = 0.96900 * b2 + x * 0.1538520;
      b3 = 0.86650 * b3 + x * 0.3104856;
      b4 = 0.55000 * b4 + x * 0.5329522;
      b5 = -0.7616 * b5 - x * 0.0168980;
      out[i] = (b0 + b1 + b2 + b3 + b4 + b5 + b6 + x * 0.5362) * 0.11;
      b6 = x * 0.115926;
    }
  return out;
}

double Peak(const Buf& b) {
  double p = 0;
  for (double v : b) p = std::max(p, std::abs(v));
  return p;
}
double Rms(const Buf& b) {
  double s = 0;
  for (double v : b) s += v * v;
  return std::sqrt(s / std::max<std::size_t>(1, b.size()));
}
void Gain(Buf& b, double g) {
  for (double& v : b) v *= g;
}
double Db(double db) {
  return std::pow(10.0, db / 20.0);
}

// Adds `ev` into `dst` starting at `at`, wrapping past the end when `wrap`.
void AddAt(Buf& dst, const Buf& ev, long at, double gain, bool wrap) {
  const long n = static_cast<long>(dst.size());
  for (std::size_t i = 0; i < ev.size(); ++i) {
    long j = at + static_cast<long>(i);
    if (wrap) j = ((j % n) + n) % n;
    if (j < 0 || j >= n) continue;
    dst[static_cast<std::size_t>(j)] += ev[i] * gain;
  }
}

// A struck inharmonic ring: partials with their own decays.
Buf Ring(Rng& r, double rate, double seconds, int partials, double fLo, double fHi, double tLo,
         double tHi) {
  const std::size_t n = static_cast<std::size_t>(seconds * rate);
  Buf b(n, 0.0);
  for (int k = 0; k < partials; ++k) {
    const double f = fLo * std::pow(fHi / fLo, r.uni());
    const double tau = r.range(tLo, tHi) / 6.9;  // T60 to time constant
    const double amp = r.range(0.4, 1.0) / std::sqrt(1.0 + k);
    const double ph = r.uni() * 2 * kPi;
    for (std::size_t i = 0; i < n; ++i) {
      const double t = i / rate;
      b[i] += amp * std::exp(-t / tau) * std::sin(2 * kPi * f * t + ph);
    }
  }
  // A 1-ms attack keeps the strike from clicking.
  for (std::size_t i = 0; i < n && i < static_cast<std::size_t>(rate * 0.001); ++i)
    b[i] *= i / (rate * 0.001);
  return b;
}

// A short noise burst, band limited, with an exponential decay.
Buf Burst(Rng& r, double rate, double seconds, double fc, double q, double decay) {
  Buf b = WhiteNoise(r, static_cast<std::size_t>(seconds * rate));
  b = Filter(b, "b", fc, q, rate, false);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] *= std::exp(-(i / rate) / decay);
  return b;
}

Buf Thud(double rate, double seconds, double f0, double f1, double decay) {
  Buf b(static_cast<std::size_t>(seconds * rate));
  double ph = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = i / rate;
    const double f = f1 + (f0 - f1) * std::exp(-t / 0.03);
    ph += 2 * kPi * f / rate;
    b[i] = std::sin(ph) * std::exp(-t / decay) * std::min(1.0, t / 0.002);
  }
  return b;
}

// Interleaves and checks the length.
std::vector<float> Interleave(const std::vector<Buf>& ch, std::int64_t frames) {
  std::vector<float> out(static_cast<std::size_t>(frames) * ch.size());
  for (std::size_t c = 0; c < ch.size(); ++c)
    for (std::int64_t i = 0; i < frames; ++i)
      out[static_cast<std::size_t>(i) * ch.size() + c] =
          static_cast<float>(ch[c][static_cast<std::size_t>(i)]);
  return out;
}

// Scales all channels together so the loudest sample reaches `db` dBFS.
void NormalisePeak(std::vector<Buf>& ch, double db) {
  double p = 0;
  for (const Buf& b : ch) p = std::max(p, Peak(b));
  if (p > 0)
    for (Buf& b : ch) Gain(b, Db(db) / p);
}

// The loudest sample at `db` dBFS, then interleaved: how every sound ends.
std::vector<float> Finish(std::vector<Buf>& ch, double db, std::int64_t frames) {
  NormalisePeak(ch, db);
  return Interleave(ch, frames);
}

// A sound played once starts at silence, or its first sample clicks: it comes `lead` seconds
// late, rising over its first `rise` seconds, and its last `lead` seconds, silent, are dropped.
// The lead is silence the codec can keep: it smears an attack over a few milliseconds before it.
void StartFromSilence(Buf& b, double rate, double lead, double rise) {
  const auto late = static_cast<std::size_t>(std::lround(lead * rate));
  b.insert(b.begin(), late, 0.0);
  b.resize(b.size() - late);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] *= Smooth(lead, lead + rise, i / rate);
}

// Fades to silence between t0 and t1 seconds.
void FadeOut(Buf& b, double rate, double t0, double t1) {
  for (std::size_t i = 0; i < b.size(); ++i) b[i] *= 1 - Smooth(t0, t1, i / rate);
}

// Low rumble: white noise kept between `lo` and `hi` Hz, seamless as a loop.
Buf Rumble(Rng& r, std::size_t n, double rate, double lo, double hi) {
  return Filter(Filter(WhiteNoise(r, n), "l", hi, 0.7, rate, true), "h", lo, 0.7, rate, true);
}

void SoftLimit(Buf& b, double limit) {
  for (double& v : b) v = limit * std::tanh(v / limit);
}

}  // namespace

std::vector<float> SynthSteam(const AssetEntry& e) {
  // Steady exhaust: band noise peaking near 800 Hz, a little low roar, channels partly apart.
  Rng r(e.name);
  const double rate = e.rate;
  const auto n = static_cast<std::size_t>(e.frames);
  auto shape = [&](Buf x) {
    x = Filter(x, "h", 150, 0.7, rate, true);
    x = Filter(x, "l", 3000, 0.7, rate, true);
    Buf peak = Filter(x, "b", 800, 0.9, rate, true);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = 0.45 * x[i] + 1.4 * peak[i];
    return x;
  };
  Buf common = shape(WhiteNoise(r, n));
  Buf roar = Rumble(r, n, rate, 60, 120);
  std::vector<Buf> ch;
  for (int c = 0; c < 2; ++c) {
    Buf own = shape(WhiteNoise(r, n));
    Buf x(n);
    for (std::size_t i = 0; i < n; ++i) x[i] = 0.75 * common[i] + 0.45 * own[i] + 2.2 * roar[i];
    ch.push_back(std::move(x));
  }
  const double rms = (Rms(ch[0]) + Rms(ch[1])) / 2;
  for (Buf& b : ch) {
    Gain(b, Db(-12) / rms);
    SoftLimit(b, Db(-3.4));
  }
  return Interleave(ch, e.frames);
}

std::vector<float> SynthCrash(const AssetEntry& e) {
  Rng r(e.name);
  const double rate = e.rate;
  const auto n = static_cast<std::size_t>(e.frames);
  std::vector<Buf> ch(2, Buf(n, 0.0));
  // The impact: a broadband burst and a deep thump.
  Buf burst = Burst(r, rate, 0.08, 1500, 0.3, 0.02);
  Buf thump = Thud(rate, 0.5, 110, 55, 0.12);
  for (int c = 0; c < 2; ++c) {
    AddAt(ch[c], burst, 0, 1.0, false);
    AddAt(ch[c], thump, 0, 1.1, false);
  }
  // Metal crunch: scattered clangs left and right.
  for (int k = 0; k < 26; ++k) {
    const double t = 0.06 + 0.84 * std::pow(r.uni(), 1.6);
    Buf ring = Ring(r, rate, 0.45, 5, 300, 4000, 0.15, 0.6);
    const double pan = r.uni(), g = r.range(0.25, 0.7) * (1.1 - t);
    AddAt(ch[0], ring, static_cast<long>(t * rate), g * (1 - 0.7 * pan), false);
    AddAt(ch[1], ring, static_cast<long>(t * rate), g * (0.3 + 0.7 * pan), false);
    Buf scrape = Burst(r, rate, 0.12, r.range(1500, 5000), 2.0, 0.04);
    AddAt(ch[r.below(2)], scrape, static_cast<long>(t * rate), g * 0.6, false);
  }
  // Debris rattle, thinning out.
  for (int k = 0; k < 160; ++k) {
    const double t = 0.3 + 2.2 * std::pow(r.uni(), 2.0);
    Buf tick = Burst(r, rate, 0.02, r.range(800, 5000), 3.0, 0.004);
    const double g = r.range(0.05, 0.3) * std::max(0.0, 1.0 - (t - 0.3) / 2.3);
    AddAt(ch[r.below(2)], tick, static_cast<long>(t * rate), g, false);
  }
  // Escaping steam, fading to silence by 2.6 s.
  for (int c = 0; c < 2; ++c) {
    Buf hiss = Filter(WhiteNoise(r, n), "h", 2500, 0.7, rate, false);
    for (std::size_t i = 0; i < n; ++i) {
      const double t = i / rate;
      const double env = Smooth(0.15, 0.5, t) * (1 - Smooth(0.8, 2.6, t));
      ch[c][i] += 0.22 * env * hiss[i];
    }
  }
  // Nothing after 2.6 s.
  for (Buf& b : ch) {
    StartFromSilence(b, rate, 0.003, 0.003);
    FadeOut(b, rate, 2.5, 2.65);
  }
  return Finish(ch, -1.2, e.frames);
}

std::vector<float> SynthBell(const AssetEntry& e) {
  Rng r(e.name);
  const double rate = e.rate;
  const auto n = static_cast<std::size_t>(e.frames);
  Buf b(n, 0.0);
  const double f0 = 620;
  const double ratios[] = {0.5, 1, 1.19, 1.5, 2, 2.5, 2.67};
  const double amps[] = {0.35, 1.0, 0.45, 0.3, 0.4, 0.18, 0.14};
  const double t60[] = {2.0, 1.9, 1.7, 1.6, 1.4, 1.3, 1.2};
  const double strikes[] = {0.18, 0.85};
  const double gains[] = {1.0, Db(-2)};
  for (int s = 0; s < 2; ++s) {
    const auto at = static_cast<std::size_t>(strikes[s] * rate);
    for (int k = 0; k < 7; ++k) {
      const double f = f0 * ratios[k], tau = t60[k] / 6.9, ph = r.uni() * 2 * kPi;
      for (std::size_t i = at; i < n; ++i) {
        const double t = (i - at) / rate;
        const double attack = std::min(1.0, t / 0.005);
        b[i] += gains[s] * amps[k] * attack * std::exp(-t / tau) * std::sin(2 * kPi * f * t + ph);
      }
    }
    Buf click = Burst(r, rate, 0.01, 3000, 1.0, 0.0015);
    AddAt(b, click, static_cast<long>(at), 0.5 * gains[s], false);
  }
  FadeOut(b, rate, n / rate - 0.05, n / rate);
  std::vector<Buf> ch{b};
  return Finish(ch, -3.2, e.frames);
}

std::vector<float> SynthWhistle(const AssetEntry& e) {
  Rng r(e.name);
  const double rate = e.rate;
  const auto n = static_cast<std::size_t>(e.frames);
  Buf b(n, 0.0);
  const double chord[] = {349, 440, 523.5};
  for (double f : chord) {
    const double ph = r.uni() * 2 * kPi;
    for (int h = 1; h <= 3; ++h) {
      const double amp = h == 1 ? 1.0 : (h == 2 ? Db(-12) : Db(-20));
      const double fh = f * h;
      // 5 Hz vibrato of 0.3 %: phase deviation = fh * 0.003 / 5 cycles.
      const double dev = fh * 0.003 / 5.0;
      for (std::size_t i = 0; i < n; ++i) {
        const double t = i / rate;
        b[i] += amp * std::sin(2 * kPi * (fh * t + dev * std::sin(2 * kPi * 5 * t)) + ph * h);
      }
    }
  }
  const double level = Rms(b);
  Buf breath =
      Filter(Filter(WhiteNoise(r, n), "b", 1400, 1.2, rate, true), "b", 900, 0.8, rate, true);
  Gain(breath, level * Db(-18) / Rms(breath));
  for (std::size_t i = 0; i < n; ++i) b[i] += breath[i];
  std::vector<Buf> ch{b};
  return Finish(ch, -3.2, e.frames);
}

std::vector<float> SynthRain(const AssetEntry& e) {
  Rng r(e.name);
  const double rate = e.rate;
  const auto n = static_cast<std::size_t>(e.frames);
  std::vector<Buf> ch;
  for (int c = 0; c < 2; ++c) {
    Buf x = Filter(Filter(Pink(r, n), "h", 400, 0.7, rate, true), "h", 400, 0.7, rate, true);
    Buf roar = Filter(WhiteNoise(r, n), "l", 150, 0.7, rate, true);
    const double xr = Rms(x);
    Gain(roar, xr * 0.5 / Rms(roar));
    for (std::size_t i = 0; i < n; ++i) x[i] += roar[i];
    // About 60 droplet ticks a second.
    const int drops = static_cast<int>(60 * n / rate);
    for (int k = 0; k < drops; ++k) {
      Buf tick = Burst(r, rate, 0.004, r.range(2500, 7000), 1.5, r.range(0.0006, 0.0012));
      const double pk = Peak(tick);
      if (pk > 0) Gain(tick, 1 / pk);
      AddAt(x, tick, static_cast<long>(r.uni() * n), xr * 3.2 * Db(-25) * 10 * r.range(0.3, 1.0),
            true);
    }
    ch.push_back(std::move(x));
  }
  return Finish(ch, -3.2, e.frames);
}

std::vector<float> SynthMetal(const AssetEntry& e) {
  Rng r(e.name);
  const double rate = e.rate;
  const auto n = static_cast<std::size_t>(e.frames);
  const double T = n / rate;
  std::vector<Buf> ch;
  Buf rumbleC = Rumble(r, n, rate, 40, 200);
  for (int c = 0; c < 2; ++c) {
    Buf x(n, 0.0);
    Buf own = Rumble(r, n, rate, 40, 200);
    const double rr = Rms(rumbleC);
    for (std::size_t i = 0; i < n; ++i) x[i] = 0.06 * (0.7 * rumbleC[i] + 0.5 * own[i]) / rr;
    // Wheel ring: whole cycles per loop, wavering with whole cycles too.
    const double fr[] = {1794.0 / T * T, 2307.0};
    for (double f0 : fr) {
      const double f = std::round(f0 * T) / T;
      const int m = 2 + r.below(3);
      const double ph = r.uni() * 2 * kPi;
      for (std::size_t i = 0; i < n; ++i) {
        const double t = i / rate;
        const double w = 0.5 + 0.5 * std::sin(2 * kPi * m * t / T + ph);
        x[i] += 0.006 * w * w * std::sin(2 * kPi * f * t + ph);
      }
    }
    ch.push_back(std::move(x));
  }
  // Eight rail joints, each two axles 0.2 s apart.
  for (int k = 0; k < 8; ++k) {
    // Half a rail length in, so the loop's seam falls between joints.
    const long at = std::lround(k * 42997.5) + 21499;
    for (int axle = 0; axle < 2; ++axle) {
      Buf clack = Ring(r, rate, 0.12, 6, 700, 3200, 0.03, 0.09);
      Buf knock = Thud(rate, 0.12, 160, 90, 0.025);
      Buf click = Burst(r, rate, 0.02, 2500, 0.8, 0.003);
      const double g = axle == 0 ? 1.0 : 0.7;
      const long t = at + static_cast<long>(axle * 0.2 * rate);
      for (int c = 0; c < 2; ++c) {
        const double side = c == 0 ? 1.0 : 0.85;
        AddAt(ch[c], clack, t + c * 9, 0.22 * g * side, true);
        AddAt(ch[c], knock, t + c * 9, 0.5 * g * side, true);
        AddAt(ch[c], click, t + c * 9, 0.3 * g * side, true);
      }
    }
  }
  return Finish(ch, -3.2, e.frames);
}

std::vector<float> SynthRockSlide(const AssetEntry& e) {
  Rng r(e.name);
  const double rate = e.rate;
  const auto n = static_cast<std::size_t>(e.frames);
  Buf x = Rumble(r, n, rate, 40, 180);
  Gain(x, 0.08 / Rms(x));
  const int grains = static_cast<int>(1400 * n / rate);
  for (int k = 0; k < grains; ++k) {
    const double dur = r.range(0.002, 0.010);
    Buf g = Burst(r, rate, dur * 2.5, 1000 * std::pow(6.0, r.uni()), 2.0, dur / 3);
    AddAt(x, g, static_cast<long>(r.uni() * n), r.range(0.1, 1.0) * r.range(0.2, 1.0), true);
  }
  std::vector<Buf> ch{x};
  return Finish(ch, -7.2, e.frames);
}

std::vector<float> SynthCoupling(const AssetEntry& e) {
  Rng r(e.name);
  const double rate = e.rate;
  const auto n = static_cast<std::size_t>(e.frames);
  std::vector<Buf> ch(2, Buf(n, 0.0));
  Buf hit = Ring(r, rate, 0.35, 7, 400, 2500, 0.3, 0.55);
  Buf buffer = Ring(r, rate, 0.3, 5, 250, 1200, 0.15, 0.3);
  Buf thud = Thud(rate, 0.35, 120, 80, 0.05);
  Buf click = Burst(r, rate, 0.02, 2000, 0.7, 0.003);
  for (int c = 0; c < 2; ++c) {
    const long d = c * 13;
    AddAt(ch[c], hit, d, 0.8, false);
    AddAt(ch[c], click, d, 0.6, false);
    AddAt(ch[c], buffer, static_cast<long>(0.06 * rate) + d, 0.5, false);
    AddAt(ch[c], thud, 0, 1.2, false);
  }
  for (Buf& b : ch) {
    StartFromSilence(b, rate, 0.003, 0.003);
    FadeOut(b, rate, 0.3, 0.4);
  }
  return Finish(ch, -9.7, e.frames);
}

}  // namespace ag
