#include "platform/mixer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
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

// A mono ramp: frame k holds 100·k, so linear interpolation at position p gives 100·p.
Sound ramp(int frames, int rate = 44100, bool loop = false) {
  std::vector<std::int16_t> v(frames);
  for (int k = 0; k < frames; ++k) v[k] = static_cast<std::int16_t>(100 * k);
  return makeSound(v, 1, rate, loop);
}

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
  const Sound mono = makeSound(std::vector<std::int16_t>(64, 10000), 1);
  std::vector<std::int16_t> lr;
  for (int k = 0; k < 64; ++k) lr.insert(lr.end(), {10000, -6000});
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
    const Frames out = mix(m, 8);
    for (int f = 0; f < 8; ++f) {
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
    const Sound s = ramp(200, c.sourceRate);
    Mixer m;
    Channel* ch = m.allocChannel();
    m.setChannelRate(ch, c.rate);
    m.playSound(&s, ch);
    const Frames out = mix(m, 60);
    const double step = static_cast<double>(c.rate) * c.sourceRate / 44100.0;
    for (int f = 0; f < 60; ++f) {
      const double want = 100.0 * f * step;  // the ramp, read between its samples
      EXPECT_NEAR(out.left(f), want, 1)
          << "rate " << c.rate << " source " << c.sourceRate << " frame " << f;
      EXPECT_EQ(out.left(f), out.right(f));
    }
  }
}

TEST(Mixer, CueStartsPausedAtTheBeginningAndKeepsTheChannelSettings) {
  const Sound s = ramp(100);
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
  const Frames quiet = mix(m, 4);
  for (std::int16_t v : quiet.s) EXPECT_EQ(v, 0);

  // Resumed, it plays from its start with the kept settings: rate 2 reads frames 0, 2, 4 ...
  m.resumeChannel(ch);
  EXPECT_TRUE(m.channelPlaying(ch));
  const Frames out = mix(m, 3);
  for (int f = 0; f < 3; ++f) {
    EXPECT_NEAR(out.left(f), 0.5 * 0.5 * 200 * f, 1);
    EXPECT_NEAR(out.right(f), 0.5 * 200 * f, 1);
  }
}

TEST(Mixer, PlayReplacesAPausedVoiceFromTheStartKeepingTheSettings) {
  const Sound a = ramp(100), b = makeSound(std::vector<std::int16_t>(50, 3000));
  Mixer m;
  Channel* ch = m.allocChannel();
  m.setChannelVolume(ch, 2.0f);
  m.playSound(&a, ch);
  mix(m, 20);
  m.pauseChannel(ch);
  m.playSound(&b, ch);
  EXPECT_TRUE(m.channelPlaying(ch));
  EXPECT_EQ(m.info(ch).sound, &b);
  const Frames out = mix(m, 2);
  EXPECT_EQ(out.left(0), 6000);
  EXPECT_EQ(out.right(1), 6000);
}

TEST(Mixer, PauseHoldsThePositionAndResumeContinuesFromIt) {
  const Sound s = ramp(100);
  Mixer m;
  Channel* ch = m.allocChannel();
  m.playSound(&s, ch);
  mix(m, 10);
  m.pauseChannel(ch);
  m.pauseChannel(ch);  // idempotent
  EXPECT_FALSE(m.channelPlaying(ch));
  const Frames held = mix(m, 7);
  for (std::int16_t v : held.s) EXPECT_EQ(v, 0);
  EXPECT_EQ(m.info(ch).position, 10);

  m.resumeChannel(ch);
  m.resumeChannel(ch);  // already playing: nothing changes
  const Frames out = mix(m, 3);
  EXPECT_EQ(out.left(0), 1000);
  EXPECT_EQ(out.left(2), 1200);
}

TEST(Mixer, VolumeAboveOneAmplifiesAndSaturatesInsteadOfWrapping) {
  const Sound s = makeSound({20000, -20000, 10000, -10000, 1000});
  Mixer m;
  Channel* ch = m.allocChannel();
  m.setChannelVolume(ch, 2.8f);
  m.playSound(&s, ch);
  const Frames out = mix(m, 5);
  EXPECT_EQ(out.left(0), 32767);
  EXPECT_EQ(out.left(1), -32768);
  EXPECT_EQ(out.left(2), 28000);
  EXPECT_EQ(out.right(3), -28000);
  EXPECT_EQ(out.left(4), 2800);

  // The sum of two loud voices saturates too.
  Mixer m2;
  const Sound loud = makeSound(std::vector<std::int16_t>(4, -30000));
  m2.playSound(&loud, m2.allocChannel());
  m2.playSound(&loud, m2.allocChannel());
  EXPECT_EQ(mix(m2, 1).left(0), -32768);
}

TEST(Mixer, LoopingVoiceWrapsSeamlessly) {
  const Sound s = makeSound({1000, 2000, 3000, 4000}, 1, 44100, true);
  Mixer m;
  Channel* ch = m.allocChannel();
  m.playSound(&s, ch);
  const Frames out = mix(m, 10);
  const int want[] = {1000, 2000, 3000, 4000, 1000, 2000, 3000, 4000, 1000, 2000};
  for (int f = 0; f < 10; ++f) EXPECT_EQ(out.left(f), want[f]) << f;
  EXPECT_TRUE(m.channelPlaying(ch));

  // Between the last frame and the first, interpolation reads across the seam.
  Mixer half;
  Channel* h = half.allocChannel();
  half.setChannelRate(h, 0.5f);
  half.playSound(&s, h);
  const Frames slow = mix(half, 10);
  EXPECT_EQ(slow.left(7), 2500);  // position 3.5: between 4000 and 1000
  EXPECT_EQ(slow.left(8), 1000);
  // Far more than a whole sound per block still lands inside it.
  half.setChannelRate(h, 3.0f);
  mix(half, 1000);
  EXPECT_LT(half.info(h).position, 4);
  EXPECT_TRUE(half.channelPlaying(h));
}

TEST(Mixer, OneShotVoiceFinishesAndStaysFinished) {
  const Sound s = makeSound({1000, 2000, 3000, 4000});
  Mixer m;
  Channel* ch = m.allocChannel();
  m.playSound(&s, ch);
  const Frames out = mix(m, 6);
  EXPECT_EQ(out.left(3), 4000);
  EXPECT_EQ(out.left(4), 0);
  EXPECT_EQ(out.left(5), 0);
  EXPECT_FALSE(m.channelPlaying(ch));
  EXPECT_TRUE(m.info(ch).finished);

  m.resumeChannel(ch);
  EXPECT_FALSE(m.channelPlaying(ch));
  EXPECT_EQ(mix(m, 2).left(0), 0);

  m.playSound(&s, ch);  // an impact played again starts over
  EXPECT_TRUE(m.channelPlaying(ch));
  EXPECT_EQ(mix(m, 1).left(0), 1000);
}

TEST(Mixer, CommandsOnEmptyOrNullChannelsAreHarmless) {
  const Sound s = ramp(10);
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
  const Frames out = mix(m, 3);
  EXPECT_EQ(out.left(2), 200);

  m.stopChannel(other);
  EXPECT_FALSE(m.channelPlaying(other));
  m.resumeChannel(other);  // a stopped channel has nothing to resume
  EXPECT_FALSE(m.channelPlaying(other));
  EXPECT_EQ(mix(m, 1).left(0), 0);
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
  const Frames out = mix(m, 2);
  EXPECT_NEAR(out.left(0), 975, 1);
  EXPECT_NEAR(out.left(1), 1950, 1);
}

TEST(Mixer, SameSoundOnSeveralChannelsKeepsSeparatePositions) {
  const Sound s = ramp(100, 44100, true);
  Mixer m;
  Channel* a = m.allocChannel();
  Channel* b = m.allocChannel();
  m.playSound(&s, a);
  mix(m, 10);
  m.playSound(&s, b);
  const Frames out = mix(m, 1);
  EXPECT_EQ(out.left(0), 1000);  // a at frame 10 plus b at frame 0
  EXPECT_EQ(m.info(a).position, 11);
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

// With no usable audio driver the mixer still works and stays inspectable.
TEST(MixerDevice, NoDeviceMeansSilenceNotFailure) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  const std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  const Sound s = ramp(50);
  {
    Mixer m;
    EXPECT_FALSE(m.openDevice());
    EXPECT_FALSE(m.deviceOpen());
    Channel* ch = m.allocChannel();
    m.playSound(&s, ch);
    EXPECT_TRUE(m.channelPlaying(ch));
    EXPECT_EQ(mix(m, 2).left(1), 100);
    m.closeDevice();
  }
  if (old)
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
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
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", path, 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  const Sound s = makeSound({3000, -3000}, 1, 44100, true);
  {
    Mixer m;
    Channel* ch = m.allocChannel();
    m.setChannelPan(ch, 0.5f);
    m.playSound(&s, ch);
    ASSERT_TRUE(m.openDevice());
    // Wait (bounded) until a few blocks have been written.
    for (int k = 0; k < 400; ++k) {
      struct stat st;
      if (::stat(path, &st) == 0 && st.st_size >= 16384) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    m.closeDevice();
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::ifstream in(path, std::ios::binary);
  std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ::unlink(path);
  ASSERT_GE(raw.size(), 16u);
  std::vector<std::int16_t> got(raw.size() / 2);
  std::memcpy(got.data(), raw.data(), got.size() * 2);
  // SDL may write silence before the device is unpaused; the mix starts at the first sound.
  std::size_t first = 0;
  while (first < got.size() / 2 && got[2 * first] == 0 && got[2 * first + 1] == 0) ++first;
  ASSERT_LT(first + 1024, got.size() / 2);
  // Frames alternate +3000 / -3000; the left is halved by the pan.
  for (std::size_t f = 0; f < 1024; ++f) {
    const int sign = f % 2 ? -1 : 1;
    ASSERT_EQ(got[2 * (first + f)], sign * 1500) << f;
    ASSERT_EQ(got[2 * (first + f) + 1], sign * 3000) << f;
  }
}

}  // namespace
