// One second of output (44100 frames) from 11 active channels, pulled in device-sized blocks: the
// time per iteration is the mixing cost of one second of audio.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/mixer.h"

namespace {

// Builds an interleaved tone: frame f holds the same sample on every channel, a sine of amplitude
// 9000 at `hz`, so chug, 0.4 s at 22050 Hz mono, holds 8820 samples and crash, 3 s at 44100 Hz
// stereo, 264600.
plat::Sound makeSound(int channels, int rate, double seconds, double hz, bool loop) {
  plat::Sound s;
  s.channels = channels;
  s.rate = rate;
  s.loop = loop;
  const int frames = static_cast<int>(rate * seconds);
  for (int f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c)
      s.samples.push_back(static_cast<std::int16_t>(9000 * std::sin(2 * M_PI * hz * f / rate)));
  return s;
}

void BM_MixOneSecond(benchmark::State& state) {
  // The game's mix: four chuffs, crash, bell, whistle, rain, clank, coal, impact.
  const plat::Sound chug = makeSound(1, 22050, 0.4, 90, true);
  const plat::Sound crash = makeSound(2, 44100, 3.0, 70, false);
  const plat::Sound bell = makeSound(1, 48000, 2.0, 880, false);
  const plat::Sound whistle = makeSound(2, 44100, 1.5, 600, true);
  const plat::Sound rain = makeSound(2, 48000, 2.0, 3000, true);
  const plat::Sound metal = makeSound(1, 11025, 0.5, 200, true);
  const plat::Sound coal = makeSound(1, 22050, 1.0, 150, true);
  const plat::Sound bang = makeSound(1, 44100, 1.5, 120, false);
  struct Voice {
    const plat::Sound* s;
    float volume, pan, rate;
  } voices[] = {
      {&chug, 0.9f, -0.3f, 0.70f},    {&chug, 0.5f, 0.2f, 0.75f}, {&chug, 0.3f, 0.6f, 0.82f},
      {&chug, 0.2f, -0.9f, 0.66f},    {&crash, 1.0f, 0.0f, 1.0f}, {&bell, 1.0f, 0.1f, 1.0f},
      {&whistle, 0.975f, 0.0f, 1.0f}, {&rain, 0.6f, 0.0f, 1.0f},  {&metal, 0.8f, -0.4f, 2.3f},
      {&coal, 2.0f, 0.3f, 1.0f},      {&bang, 2.8f, -0.1f, 1.0f},
  };
  // Each voice gets its own channel, with volume, pan and rate set once here, outside the timing;
  // they stay in force for every iteration.
  plat::Mixer m;
  std::vector<plat::Channel*> chans;
  for (const Voice& v : voices) {
    plat::Channel* c = m.allocChannel();
    m.setChannelVolume(c, v.volume);
    m.setChannelPan(c, v.pan);
    m.setChannelRate(c, v.rate);
    chans.push_back(c);
  }
  constexpr int kBlock = 1024;
  // Room for two samples per frame of one block, the size the mixer is asked to fill at a time.
  std::vector<std::int16_t> out(2 * kBlock);
  for (auto _ : state) {
    // Every iteration restarts all eleven sounds from their beginnings, so each timed second mixes
    // the same audio; crash (3 s), bell (2 s) and bang (1.5 s) still sound for the whole second
    // although they do not loop.
    for (std::size_t k = 0; k < chans.size(); ++k) m.playSound(voices[k].s, chans[k]);
    // With kRate at 44100 frames this takes 43 full blocks (44032 frames) and then one of 68, so
    // exactly one second is mixed.
    for (int done = 0; done < plat::Mixer::kRate; done += kBlock) {
      m.mix(out.data(), std::min(kBlock, plat::Mixer::kRate - done));
      // Keeps the mixed block from being treated as unused and dropped.
      benchmark::DoNotOptimize(out.data());
    }
  }
  // One iteration is one second of audio, so the rate reads as seconds of audio mixed per second.
  state.counters["audio_s_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
