#include "platform/mixer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using plat::Channel;
using plat::Mixer;
using plat::Sound;

Sound makeSound(std::vector<std::int16_t> samples, int channels = 1, int rate = 44100,
                bool loop = false) {
  Sound s;
  s.samples = std::move(samples);
  s.channels = channels;
  s.rate = rate;
  s.loop = loop;
  return s;
}

// A mono ramp: frame k holds slope·k, so linear interpolation at position p gives slope·p.
Sound ramp(int frames, int rate = 44100, bool loop = false, int slope = 100) {
  std::vector<std::int16_t> v(frames);
  for (int k = 0; k < frames; ++k) v[k] = static_cast<std::int16_t>(slope * k);
  return makeSound(v, 1, rate, loop);
}

// A voice that starts rises from silence over this many frames; after them it plays at its
// channel's gains, which is what most tests here look at.
constexpr int kFade = Mixer::kFade;

struct Frames {
  std::vector<std::int16_t> s;
  int left(int f) const { return s[2 * f]; }
  int right(int f) const { return s[2 * f + 1]; }
};

Frames mix(Mixer& m, int frames) {
  Frames out{std::vector<std::int16_t>(2 * frames, 12345)};
  m.mix(out.s.data(), frames);
  return out;
}

TEST(Mixer, PanLawForMonoAndStereoSources) {
  const Sound mono = makeSound(std::vector<std::int16_t>(kFade + 64, 10000), 1);
  std::vector<std::int16_t> lr;
  for (int k = 0; k < kFade + 64; ++k) lr.insert(lr.end(), {10000, -6000});
  const Sound stereo = makeSound(lr, 2);
  struct Case {
    const Sound* s;
    float pan;
    int wantL, wantR;
  } cases[] = {
      // volume 0.8 everywhere
      {&mono, 0.5f, 4000, 8000},    {&mono, -0.25f, 8000, 6000},
      {&mono, 0.0f, 8000, 8000},    {&mono, 3.0f, 0, 8000},  // clamped to 1
      {&stereo, 0.5f, 4000, -4800}, {&stereo, -0.25f, 8000, -3600},
      {&stereo, 0.0f, 8000, -4800}, {&stereo, -1.0f, 8000, 0},
  };
  for (const Case& c : cases) {
    Mixer m;
    Channel* ch = m.allocChannel();
    m.setChannelVolume(ch, 0.8f);
    m.setChannelPan(ch, c.pan);
    m.playSound(c.s, ch);
    const Frames out = mix(m, kFade + 8);
    for (int f = kFade; f < kFade + 8; ++f) {
      EXPECT_NEAR(out.left(f), c.wantL, 1) << "pan " << c.pan << " channels " << c.s->channels;
      EXPECT_NEAR(out.right(f), c.wantR, 1) << "pan " << c.pan << " channels " << c.s->channels;
    }
  }
}

TEST(Mixer, RateScalesTheStepWithLinearInterpolation) {
  struct Case {
    int sourceRate;
    float rate;
  } cases[] = {{44100, 2.0f}, {44100, 0.5f}, {22050, 1.0f}, {48000, 0.75f}, {11025, 3.0f}};
  for (const Case& c : cases) {
    const Sound s = ramp(1000, c.sourceRate, false, 10);
    Mixer m;
    Channel* ch = m.allocChannel();
    m.setChannelRate(ch, c.rate);
    m.playSound(&s, ch);
    const Frames out = mix(m, kFade + 60);
    const double step = static_cast<double>(c.rate) * c.sourceRate / 44100.0;
    for (int f = kFade; f < kFade + 60; ++f) {
      const double want = 10.0 * f * step;  // the ramp, read between its samples
      EXPECT_NEAR(out.left(f), want, 1)
          << "rate " << c.rate << " source " << c.sourceRate << " frame " << f;
      EXPECT_EQ(out.left(f), out.right(f));
    }
  }
}

TEST(Mixer, CueStartsPausedAtTheBeginningAndKeepsTheChannelSettings) {
  const Sound s = ramp(400, 44100, false, 10);
  Mixer m;
  Channel* ch = m.allocChannel();
  m.setChannelVolume(ch, 0.5f);
  m.setChannelPan(ch, 0.5f);
  m.setChannelRate(ch, 2.0f);
  m.playSound(&s, ch);
  mix(m, 10);

  m.cueSound(&s, ch);
  plat::ChannelInfo i = m.info(ch);
  EXPECT_EQ(i.sound, &s);
  EXPECT_TRUE(i.paused);
  EXPECT_EQ(i.position, 0);
  EXPECT_FLOAT_EQ(i.volume, 0.5f);
  EXPECT_FLOAT_EQ(i.pan, 0.5f);
  EXPECT_FLOAT_EQ(i.rate, 2.0f);
  EXPECT_FALSE(m.channelPlaying(ch));
  mix(m, kFade);  // the voice that was playing falls silent
  const Frames quiet = mix(m, 4);
  for (std::int16_t v : quiet.s) EXPECT_EQ(v, 0);

  // Resumed, it plays from its start with the kept settings: rate 2 reads frames 0, 2, 4 ...
  m.resumeChannel(ch);
  EXPECT_TRUE(m.channelPlaying(ch));
  const Frames out = mix(m, kFade + 3);
  for (int f = kFade; f < kFade + 3; ++f) {
    EXPECT_NEAR(out.left(f), 0.5 * 0.5 * 20 * f, 1);
    EXPECT_NEAR(out.right(f), 0.5 * 20 * f, 1);
  }
}

TEST(Mixer, PlayReplacesAPausedVoiceFromTheStartKeepingTheSettings) {
  const Sound a = ramp(100), b = makeSound(std::vector<std::int16_t>(kFade + 50, 3000));
  Mixer m;
  Channel* ch = m.allocChannel();
  m.setChannelVolume(ch, 2.0f);
  m.playSound(&a, ch);
  mix(m, 20);
  m.pauseChannel(ch);
  m.playSound(&b, ch);
  EXPECT_TRUE(m.channelPlaying(ch));
  EXPECT_EQ(m.info(ch).sound, &b);
  const Frames out = mix(m, kFade + 2);
  EXPECT_EQ(out.left(kFade), 6000);
  EXPECT_EQ(out.right(kFade + 1), 6000);
}

TEST(Mixer, PauseHoldsThePositionAndResumeContinuesFromIt) {
  const Sound s = ramp(400, 44100, false, 10);
  Mixer m;
  Channel* ch = m.allocChannel();
  m.playSound(&s, ch);
  mix(m, 10);
  m.pauseChannel(ch);
  m.pauseChannel(ch);  // idempotent
  EXPECT_FALSE(m.channelPlaying(ch));
  mix(m, kFade);  // falls silent
  const Frames held = mix(m, 7);
  for (std::int16_t v : held.s) EXPECT_EQ(v, 0);
  EXPECT_EQ(m.info(ch).position, 10);

  m.resumeChannel(ch);
  m.resumeChannel(ch);  // already playing: nothing changes
  const Frames out = mix(m, kFade + 3);
  EXPECT_EQ(out.left(kFade), 10 * (10 + kFade));
  EXPECT_EQ(out.left(kFade + 2), 10 * (12 + kFade));
}

// What the limiter never passes: a full-scale sample, or a wrapped one.
constexpr int kCeiling = 31785;  // 0.97 of full scale

TEST(Mixer, VolumeAboveOneAmplifiesExactlyBelowTheKnee) {
  // 2.8 x 9000 = 25200 still sits below the limiter's knee (0.8 of full scale).
  const Sound s = makeSound({9000, -9000, 1000, -1000}, 1, 44100, true);
  static_assert(kFade % 4 == 0);
  Mixer m;
  Channel* ch = m.allocChannel();
  m.setChannelVolume(ch, 2.8f);
  m.playSound(&s, ch);
  const Frames out = mix(m, kFade + 4);
  const int want[] = {25200, -25200, 2800, -2800};
  for (int f = 0; f < 4; ++f) {
    EXPECT_EQ(out.left(kFade + f), want[f]) << f;
    EXPECT_EQ(out.right(kFade + f), want[f]) << f;
  }
}

// A lone loud sample comes before the limiter has turned the gain down: it is bent below the
// ceiling, keeping its sign and its order, never cut flat at full scale.
TEST(Mixer, LoudSamplesAreBentBelowFullScaleInsteadOfClipped) {
  struct Case {
    std::int16_t sample;
    float volume;
    int voices;
  } cases[] = {
      {20000, 1.4f, 1},  {20000, 1.6f, 1},   {20000, 2.0f, 1},
      {20000, 2.8f, 1},  {-30000, 1.0f, 2},  {-32768, 1.0f, 2},
      {-32768, 2.8f, 2}, {-32768, 1e30f, 3}, {-32768, 3e38f, 2},
  };
  int last = 0;
  for (const Case& c : cases) {
    std::vector<std::int16_t> v(kFade + 1, 0);
    v.back() = c.sample;
    const Sound s = makeSound(v);
    Mixer m;
    for (int k = 0; k < c.voices; ++k) {
      Channel* ch = m.allocChannel();
      m.setChannelVolume(ch, c.volume);
      m.playSound(&s, ch);
    }
    const Frames out = mix(m, kFade + 1);
    const double in = static_cast<double>(c.sample) * c.volume * c.voices;
    const int got = out.left(kFade);
    EXPECT_EQ(got, out.right(kFade));
    EXPECT_EQ(got > 0, in > 0) << in;
    EXPECT_LE(std::abs(got), kCeiling) << in;
    EXPECT_GT(std::abs(got), 26214) << in;  // louder than the knee: bent, not turned down
    // Louder in, louder out, up to where the curve meets its ceiling.
    if (c.sample > 0 && last > 0) {
      EXPECT_GT(got, last) << in;
    }
    last = got;
  }
}

// A loud mix that goes on is turned down as a whole: once the gain has settled, every sample is
// the source times one gain, so the waveform is kept, and the peak sits at the knee.
TEST(Mixer, SteadyLoudMixIsTurnedDownWithoutChangingItsShape) {
  // A 441 Hz tone at full scale on three channels at volume 2.8: eight times too loud.
  std::vector<std::int16_t> tone(100);
  for (int k = 0; k < 100; ++k)
    tone[k] = static_cast<std::int16_t>(std::lrint(32767 * std::sin(2 * M_PI * k / 100)));
  const Sound s = makeSound(tone, 1, 44100, true);
  Mixer m;
  std::vector<Channel*> loud;
  for (int v = 0; v < 3; ++v) {
    loud.push_back(m.allocChannel());
    m.setChannelVolume(loud.back(), 2.8f);
    m.playSound(&s, loud.back());
  }
  const Frames out = mix(m, 44100);
  int peak = 0;
  for (std::int16_t v : out.s) peak = std::max(peak, std::abs(static_cast<int>(v)));
  EXPECT_LE(peak, kCeiling);
  // After the first 50 ms: 26214.4 / (3 x 2.8 x 32767) of the sum, to within rounding.
  const double gain = 26214.4 / (3 * 2.8 * 32767);
  for (int f = 2205; f < 44100; ++f)
    ASSERT_NEAR(out.left(f), gain * 3 * 2.8 * tone[f % 100], 1) << "frame " << f;

  // When the loud voices stop, the gain comes back to one smoothly, within 0.6 s.
  for (Channel* ch : loud) m.stopChannel(ch);
  mix(m, kFade);
  const Sound quiet = makeSound(std::vector<std::int16_t>(100, 1000), 1, 44100, true);
  m.playSound(&quiet, m.allocChannel());
  const Frames back = mix(m, 26460);
  for (int f = 1; f < 26460; ++f) ASSERT_GE(back.left(f), back.left(f - 1)) << f;
  EXPECT_LT(back.left(0), 100);
  EXPECT_EQ(back.left(26459), 1000);
  EXPECT_EQ(back.right(26459), 1000);
}

std::unique_ptr<Sound> gameSound(const char* name, bool loop) {
  std::ifstream in(std::string(LK_SOURCE_DIR) + "/Grafix/" + name, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  return plat::decodeSound(bytes.data(), bytes.size(), loop ? plat::SoundFlags::Loop : 0);
}

// The game's own sounds at the loudest settings its channels take: the four chuffs at volume 1
// with their engines beside the focus car (pan 0, rate 0.75, all started together as at the
// start of play), crash, bell, whistle at 0.975, rain at its heaviest (0.95), the clank at
// volume 1, the coal slide at 2.0 and the coupling at 2.8. One-shots start again whenever they
// end, so their attacks meet the loops at many places.
TEST(Mixer, LoudestGameMixHasNoSampleAtFullScale) {
  const auto chug = gameSound("Steam200.ogg", true), crash = gameSound("Crash.ogg", false),
             bell = gameSound("BellDingDong.wav", false), whistle = gameSound("WhsOgg.ogg", true),
             rain = gameSound("Rain.wav", true), clank = gameSound("Metal.ogg", true),
             coal = gameSound("RockSlide.ogg", true), bang = gameSound("Coupling.ogg", false);
  for (const auto* s : {&chug, &crash, &bell, &whistle, &rain, &clank, &coal, &bang})
    ASSERT_NE(*s, nullptr);
  struct Voice {
    const Sound* s;
    float volume, rate;
  };
  const Voice chuff{chug.get(), 1.0f, 0.75f};
  struct Case {
    const char* what;
    std::vector<Voice> voices;
  } cases[] = {
      {"chuffs, bell and whistle",
       {chuff, chuff, chuff, chuff, {bell.get(), 1, 1}, {whistle.get(), 0.975f, 1}}},
      {"every channel at its loudest",
       {chuff,
        chuff,
        chuff,
        chuff,
        {crash.get(), 1, 1},
        {bell.get(), 1, 1},
        {whistle.get(), 0.975f, 1},
        {rain.get(), 0.95f, 1},
        {clank.get(), 1, 1},
        {coal.get(), 2.0f, 1},
        {bang.get(), 2.8f, 1}}},
  };
  for (const Case& c : cases) {
    Mixer m;
    std::vector<Channel*> chans;
    for (const Voice& v : c.voices) {
      chans.push_back(m.allocChannel());
      m.setChannelVolume(chans.back(), v.volume);
      m.setChannelRate(chans.back(), v.rate);
    }
    int peak = 0, full = 0;
    std::vector<std::int16_t> block(2 * 1024);  // as the device pulls
    for (int done = 0; done < 3 * 44100; done += 1024) {
      for (std::size_t k = 0; k < chans.size(); ++k)
        if (!m.channelPlaying(chans[k])) m.playSound(c.voices[k].s, chans[k]);
      m.mix(block.data(), 1024);
      for (std::int16_t v : block) {
        peak = std::max(peak, std::abs(static_cast<int>(v)));
        full += v == 32767 || v == -32768;
      }
    }
    EXPECT_EQ(full, 0) << c.what << ": peak " << peak;
    EXPECT_LE(peak, kCeiling) << c.what;
  }
}

// The largest step between two consecutive samples, either side, from frame `from` (its step
// from the frame before) up to frame `to`.
int largestStep(const Frames& out, int from, int to) {
  int most = 0;
  for (int f = std::max(from, 1); f < to; ++f)
    most = std::max(
        {most, std::abs(out.left(f) - out.left(f - 1)), std::abs(out.right(f) - out.right(f - 1))});
  return most;
}

// Cutting a waveform in and out anywhere but at zero clicks. Every command that starts, stops or
// changes what a channel sends to the speakers is given here while a loud tone is at its trough
// (or, where the tone starts, from its peak), and the mix may step between two samples no more
// than half again as far as the tone does by itself; within 5 ms it has settled, to silence or
// to the tone at the channel's gains.
TEST(Mixer, EdgesRiseAndFallInsteadOfStepping) {
  // 441 Hz at three quarters of full scale, starting at its peak.
  constexpr int kPeriod = 100, kLoud = 24576;
  std::vector<std::int16_t> v(kPeriod);
  for (int k = 0; k < kPeriod; ++k)
    v[k] = static_cast<std::int16_t>(std::lrint(kLoud * std::cos(2 * M_PI * k / kPeriod)));
  const Sound tone = makeSound(v, 1, 44100, true);
  int own = 0;
  for (int k = 0; k < kPeriod; ++k) own = std::max(own, std::abs(v[(k + 1) % kPeriod] - v[k]));

  using Commands = std::function<void(Mixer&, Channel*)>;
  const Commands nothing = [](Mixer&, Channel*) {};
  const Commands play = [&](Mixer& m, Channel* c) { m.playSound(&tone, c); };
  struct Case {
    const char* what;
    Commands setUp, edge;
    float left, right;  // the tone's gains once settled
  } cases[] = {
      {"played from silence", nothing, play, 1, 1},
      {"resumed after a pause",
       [&](Mixer& m, Channel* c) {
         m.playSound(&tone, c);
         mix(m, kPeriod / 2);
         m.pauseChannel(c);
       },
       [](Mixer& m, Channel* c) { m.resumeChannel(c); }, 1, 1},
      {"cued, then resumed", [&](Mixer& m, Channel* c) { m.cueSound(&tone, c); },
       [](Mixer& m, Channel* c) { m.resumeChannel(c); }, 1, 1},
      {"paused", play, [](Mixer& m, Channel* c) { m.pauseChannel(c); }, 0, 0},
      {"stopped", play, [](Mixer& m, Channel* c) { m.stopChannel(c); }, 0, 0},
      {"cued again while playing", play, [&](Mixer& m, Channel* c) { m.cueSound(&tone, c); }, 0, 0},
      {"played again while playing", play, play, 1, 1},
      {"paused, cued and resumed at once", play,
       [&](Mixer& m, Channel* c) {
         m.pauseChannel(c);
         m.cueSound(&tone, c);
         m.setChannelPan(c, 0);
         m.resumeChannel(c);
       },
       1, 1},
      {"paused and resumed at once", play,
       [](Mixer& m, Channel* c) {
         m.pauseChannel(c);
         m.resumeChannel(c);
       },
       1, 1},
      {"volume from 1 to 0.1", play, [](Mixer& m, Channel* c) { m.setChannelVolume(c, 0.1f); },
       0.1f, 0.1f},
      {"volume from 0.1 to 1",
       [&](Mixer& m, Channel* c) {
         m.setChannelVolume(c, 0.1f);
         m.playSound(&tone, c);
       },
       [](Mixer& m, Channel* c) { m.setChannelVolume(c, 1); }, 1, 1},
      {"panned hard right", play, [](Mixer& m, Channel* c) { m.setChannelPan(c, 1); }, 0, 1},
  };
  constexpr int kSettle = Mixer::kRate / 200;
  for (const Case& c : cases) {
    Mixer m;
    Channel* ch = m.allocChannel();
    c.setUp(m, ch);
    // Whatever plays is at the tone's trough when the edge comes.
    Frames out = mix(m, 10 * kPeriod + kPeriod / 2);
    const int edge = static_cast<int>(out.s.size() / 2);
    c.edge(m, ch);
    const Frames after = mix(m, kSettle + 2 * kPeriod);
    out.s.insert(out.s.end(), after.s.begin(), after.s.end());

    EXPECT_LE(largestStep(out, edge, edge + kSettle), own + own / 2) << c.what;
    // Settled: the tone repeats at the channel's gains, or silence.
    int peakL = 0, peakR = 0;
    for (int f = edge + kSettle; f < edge + kSettle + kPeriod; ++f) {
      peakL = std::max(peakL, std::abs(out.left(f)));
      peakR = std::max(peakR, std::abs(out.right(f)));
      ASSERT_EQ(out.left(f + kPeriod), out.left(f)) << c.what << " frame " << f - edge;
      ASSERT_EQ(out.right(f + kPeriod), out.right(f)) << c.what << " frame " << f - edge;
    }
    EXPECT_NEAR(peakL, c.left * kLoud, 1) << c.what;
    EXPECT_NEAR(peakR, c.right * kLoud, 1) << c.what;
  }
}

// The whistle as the game blows it: cued at start-up at volume 0.975, resumed on every frame
// while W is held, then paused, rewound and set to pan 0 when its count runs out. Its start and
// its end step no further than the whistle does between two samples as it sounds.
TEST(Mixer, WhistleStartsAndEndsNoSteeperThanItSounds) {
  const auto whistle = gameSound("WhsOgg.ogg", true);
  ASSERT_NE(whistle, nullptr);
  constexpr int kFrame = Mixer::kRate / 60;  // one game frame
  Mixer m;
  Channel* ch = m.allocChannel();
  m.cueSound(whistle.get(), ch);
  m.setChannelVolume(ch, 0.975f);
  Frames out;
  for (int frame = 0; frame < 80; ++frame) {
    if (frame >= 10 && frame < 70) m.resumeChannel(ch);
    if (frame == 70) {
      m.pauseChannel(ch);
      m.cueSound(whistle.get(), ch);
      m.setChannelPan(ch, 0);
    }
    const Frames f = mix(m, kFrame);
    out.s.insert(out.s.end(), f.s.begin(), f.s.end());
  }
  const int on = 10 * kFrame, off = 70 * kFrame, settle = Mixer::kRate / 50;
  const int body = largestStep(out, on + settle, off);
  EXPECT_LE(largestStep(out, on, on + settle), body);
  EXPECT_LE(largestStep(out, off, off + settle), body);
  for (int f = off + settle; f < off + 2 * settle; ++f) ASSERT_EQ(out.left(f), 0) << f - off;
}

TEST(Mixer, LoopingVoiceWrapsSeamlessly) {
  const Sound s = makeSound({1000, 2000, 3000, 4000}, 1, 44100, true);
  Mixer m;
  Channel* ch = m.allocChannel();
  m.playSound(&s, ch);
  // Read after the rise; kFade frames are whole loops at rate 1 and at rate 0.5.
  static_assert(kFade % 8 == 0);
  const Frames out = mix(m, kFade + 10);
  const int want[] = {1000, 2000, 3000, 4000, 1000, 2000, 3000, 4000, 1000, 2000};
  for (int f = 0; f < 10; ++f) EXPECT_EQ(out.left(kFade + f), want[f]) << f;
  EXPECT_TRUE(m.channelPlaying(ch));

  // Between the last frame and the first, interpolation reads across the seam.
  Mixer half;
  Channel* h = half.allocChannel();
  half.setChannelRate(h, 0.5f);
  half.playSound(&s, h);
  const Frames slow = mix(half, kFade + 10);
  EXPECT_EQ(slow.left(kFade + 7), 2500);  // position 3.5: between 4000 and 1000
  EXPECT_EQ(slow.left(kFade + 8), 1000);
  // Far more than a whole sound per block still lands inside it.
  half.setChannelRate(h, 3.0f);
  mix(half, 1000);
  EXPECT_LT(half.info(h).position, 4);
  EXPECT_TRUE(half.channelPlaying(h));
}

TEST(Mixer, OneShotVoiceFinishesAndStaysFinished) {
  // 1000 through the rise, then 2000, 3000, 4000 and the end.
  std::vector<std::int16_t> v(kFade + 1, 1000);
  v.insert(v.end(), {2000, 3000, 4000});
  const Sound s = makeSound(v);
  Mixer m;
  Channel* ch = m.allocChannel();
  m.playSound(&s, ch);
  const Frames out = mix(m, kFade + 6);
  EXPECT_EQ(out.left(kFade), 1000);
  EXPECT_EQ(out.left(kFade + 3), 4000);
  EXPECT_EQ(out.left(kFade + 4), 0);
  EXPECT_EQ(out.left(kFade + 5), 0);
  EXPECT_FALSE(m.channelPlaying(ch));
  EXPECT_TRUE(m.info(ch).finished);

  m.resumeChannel(ch);
  EXPECT_FALSE(m.channelPlaying(ch));
  EXPECT_EQ(mix(m, 2).left(0), 0);

  m.playSound(&s, ch);  // an impact played again starts over
  EXPECT_TRUE(m.channelPlaying(ch));
  EXPECT_EQ(m.info(ch).position, 0);
  EXPECT_EQ(mix(m, kFade + 3).left(kFade + 2), 3000);
}

TEST(Mixer, CommandsOnEmptyOrNullChannelsAreHarmless) {
  const Sound s = ramp(kFade + 10);
  Mixer m;
  Channel* empty = m.allocChannel();
  Channel* other = m.allocChannel();
  m.playSound(&s, other);
  for (Channel* ch : {empty, static_cast<Channel*>(nullptr)}) {
    m.pauseChannel(ch);
    m.resumeChannel(ch);
    m.stopChannel(ch);
    m.setChannelVolume(ch, 2);
    EXPECT_FALSE(m.channelPlaying(ch));
  }
  EXPECT_EQ(m.info(empty).sound, nullptr);
  EXPECT_FALSE(m.info(empty).paused);
  // The other channel plays on undisturbed.
  const Frames out = mix(m, kFade + 3);
  EXPECT_EQ(out.left(kFade + 2), 100 * (kFade + 2));

  m.stopChannel(other);
  EXPECT_FALSE(m.channelPlaying(other));
  m.resumeChannel(other);  // a stopped channel has nothing to resume
  EXPECT_FALSE(m.channelPlaying(other));
  EXPECT_EQ(mix(m, kFade + 1).left(kFade), 0);
}

TEST(Mixer, WhistlePausedRecuedAndResumedInOneFrameRestartsFromTheBeginning) {
  const Sound whistle = makeSound({1000, 2000, 3000, 4000, 5000, 6000}, 1, 44100, true);
  Mixer m;
  Channel* ch = m.allocChannel();
  m.setChannelVolume(ch, 0.975f);
  m.cueSound(&whistle, ch);
  m.resumeChannel(ch);
  mix(m, 3);
  // One frame: an engine not whistling rewinds and holds it, a later engine whistles.
  m.pauseChannel(ch);
  m.cueSound(&whistle, ch);
  m.setChannelPan(ch, 0);
  m.resumeChannel(ch);
  // Once the cut voice has fallen silent, the whistle sounds from its beginning: frame kFade
  // reads source frame kFade, not three further on.
  const Frames out = mix(m, kFade + 2);
  EXPECT_NEAR(out.left(kFade), 975 * (1 + kFade % 6), 1);
  EXPECT_NEAR(out.left(kFade + 1), 975 * (1 + (kFade + 1) % 6), 1);
}

TEST(Mixer, SameSoundOnSeveralChannelsKeepsSeparatePositions) {
  const Sound s = ramp(100, 44100, true);
  Mixer m;
  Channel* a = m.allocChannel();
  Channel* b = m.allocChannel();
  m.playSound(&s, a);
  mix(m, kFade);
  m.playSound(&s, b);
  const Frames out = mix(m, 1);
  EXPECT_EQ(out.left(0), 100 * (kFade % 100));  // a at frame kFade plus b at frame 0
  EXPECT_EQ(m.info(a).position, (kFade + 1) % 100);
  EXPECT_EQ(m.info(b).position, 1);
}

TEST(Mixer, MixesLongBuffersWhileCommandsArriveFromAnotherThread) {
  const Sound s = ramp(300, 22050, true);
  Mixer m;
  Channel* ch = m.allocChannel();
  m.playSound(&s, ch);
  std::thread audio([&] {
    std::vector<std::int16_t> buf(2 * 3000);
    for (int k = 0; k < 50; ++k) m.mix(buf.data(), 3000);
  });
  for (int k = 0; k < 2000; ++k) {
    m.setChannelRate(ch, 0.5f + (k % 7) * 0.25f);
    if (k % 3 == 0) m.pauseChannel(ch);
    if (k % 5 == 0) m.cueSound(&s, ch);
    m.resumeChannel(ch);
  }
  audio.join();
  EXPECT_LT(m.info(ch).position, 300);
}

// Sets an environment variable for one scope (null unsets it) and puts back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// What `f` writes to the standard error stream, from any library, through the descriptor.
std::string stderrOf(const std::function<void()>& f) {
  char path[] = "/tmp/lk_stderr_XXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0) return "(no temporary file)";
  std::fflush(stderr);
  const int saved = ::dup(2);
  ::dup2(fd, 2);
  f();
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  ::close(fd);
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ::unlink(path);
  return text;
}

// With no usable audio driver the mixer still works and stays inspectable, and the player is to
// read one line saying so, not the sound library's noise. An ALSA device name that cannot exist
// makes libasound fail loudly on any machine, sound card or not.
TEST(MixerDevice, NoDeviceMeansSilenceAndOneLineSayingSo) {
  struct Case {
    const char* driver;
    const char* alsaDevice;
  } cases[] = {{"no-such-driver", nullptr}, {"alsa", "lk_no_such_device"}};
  const Sound s = ramp(kFade + 50);
  for (const Case& c : cases) {
    ScopedEnv driver("SDL_AUDIODRIVER", c.driver), device("AUDIODEV", c.alsaDevice);
    Mixer m;
    bool opened = true;
    std::string why;
    const std::string said = stderrOf([&] { opened = m.openDevice(&why); });
    EXPECT_FALSE(opened) << c.driver;
    EXPECT_FALSE(m.deviceOpen()) << c.driver;
    EXPECT_EQ(why.rfind("no sound device, playing without sound", 0), 0u) << c.driver;
    EXPECT_EQ(std::count(why.begin(), why.end(), '\n'), 0) << c.driver << " why: " << why;
    EXPECT_EQ(said, "") << c.driver;  // the line is the caller's to tell
    Channel* ch = m.allocChannel();
    m.playSound(&s, ch);
    EXPECT_TRUE(m.channelPlaying(ch));
    EXPECT_EQ(mix(m, kFade + 2).left(kFade + 1), 100 * (kFade + 1));
    m.closeDevice();
  }
}

TEST(MixerDevice, DummyDeviceOpensAndClosesWhilePlaying) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const Sound s = ramp(100, 44100, true);
  Mixer m;
  ASSERT_TRUE(m.openDevice());
  EXPECT_TRUE(m.deviceOpen());
  EXPECT_TRUE(m.openDevice());  // a second open keeps the first device
  Channel* ch = m.allocChannel();
  m.playSound(&s, ch);
  m.setChannelRate(ch, 1.5f);
  m.closeDevice();
  EXPECT_FALSE(m.deviceOpen());
  EXPECT_TRUE(m.channelPlaying(ch));
}

// The disk driver writes what the device pulls to a file: the callback must deliver the mix as
// 44100 Hz interleaved 16-bit stereo.
TEST(MixerDevice, DeviceDeliversTheMixAsSixteenBitStereo) {
  char path[] = "/tmp/lk_audio_XXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  ::close(fd);
  struct Remove {
    const char* path;
    ~Remove() { ::unlink(path); }
  } remove{path};
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", path, 1);
  // A buffer (1024 frames) a millisecond: fast, yet the file stays a few megabytes at most.
  setenv("SDL_DISKAUDIODELAY", "1", 1);
  // SDL writes silence until the device is unpaused, as much as a busy machine makes it wait;
  // the mix starts at the first sound.
  std::vector<std::int16_t> got;
  std::size_t first = 0;
  const auto read = [&] {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    got.resize(static_cast<std::size_t>(std::clamp<std::streamoff>(in.tellg(), 0, 16 << 20)) / 2);
    in.seekg(0);
    in.read(reinterpret_cast<char*>(got.data()), static_cast<std::streamsize>(2 * got.size()));
    got.resize(static_cast<std::size_t>(in.gcount()) / 2);
    first = 0;
    while (first < got.size() / 2 && got[2 * first] == 0 && got[2 * first + 1] == 0) ++first;
    return first + kFade + 1024 < got.size() / 2;
  };
  const Sound s = makeSound({3000, -3000}, 1, 44100, true);
  {
    Mixer m;
    Channel* ch = m.allocChannel();
    m.setChannelPan(ch, 0.5f);
    m.playSound(&s, ch);
    ASSERT_TRUE(m.openDevice());
    // Wait (bounded) until the rise and 1024 frames of the mix have been written.
    for (int k = 0; k < 400 && !read(); ++k)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    m.closeDevice();
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(read()) << got.size() / 2 << " frames read, the first sound at " << first;
  // After the rise, frames alternate +3000 / -3000; the left is halved by the pan.
  for (std::size_t f = kFade; f < kFade + 1024; ++f) {
    const int sign = f % 2 ? -1 : 1;
    ASSERT_EQ(got[2 * (first + f)], sign * 1500) << f;
    ASSERT_EQ(got[2 * (first + f) + 1], sign * 3000) << f;
  }
}

}  // namespace
