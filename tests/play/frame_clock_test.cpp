#include <cstdint>
#include <string>

#include "play_fixture.h"

namespace {

struct ClockFixture : PlayFixture {
  ClockFixture() { GainAdjust(g); }
  // One DRAWMid with the clock at `ms`.
  void frameAt(std::int32_t ms) {
    clock.set(ms);
    DRAWMid(g);
  }
  // `seconds` seconds at `n` evenly spread frames a second, from `start` ms on.
  std::int32_t run(int n, int seconds, std::int32_t start) {
    std::int32_t t = start;
    for (int k = 0; k < n * seconds; ++k) {
      t = start + k * 1000 / n;
      frameAt(t);
    }
    return t;
  }
};

}  // namespace

TEST(FrameClock, FrameRateReadsTheFramesOfTheLastSecond) {
  struct Case {
    int framesPerSecond;
    std::string fps;
  } cases[] = {{60, "60"}, {61, "60"}, {58, "57"}, {59, "58"},
               {30, "30"}, {31, "30"}, {29, "28"}, {45, "44"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.framesPerSecond);
    ClockFixture f;
    f.run(c.framesPerSecond, 4, 5000);
    EXPECT_EQ(f.g.FPS, c.fps);
  }
}

TEST(FrameClock, StepsAreMeasuredAndCappedAt54Milliseconds) {
  ClockFixture f;
  Game& g = f.g;
  g.T = 0;
  f.frameAt(1000);  // the first frame of the run
  EXPECT_FLOAT_EQ(g.dT, 0.054f);
  f.frameAt(1017);
  EXPECT_FLOAT_EQ(g.dT, 0.017f);
  f.frameAt(1070);
  EXPECT_FLOAT_EQ(g.dT, 0.053f);
  EXPECT_FLOAT_EQ(g.T, 0.054f + 0.017f + 0.053f);
  // After a pause (help, the title window) the step is capped.
  f.frameAt(9000);
  EXPECT_FLOAT_EQ(g.dT, 0.054f);
  // A wrap of the 32-bit clock does not disturb the measure.
  f.frameAt(INT32_MAX - 5);
  f.frameAt(INT32_MIN + 10);
  EXPECT_FLOAT_EQ(g.dT, 0.016f);
}

TEST(FrameClock, CountersAndTheOnceASecondResets) {
  ClockFixture f;
  Game& g = f.g;
  g.COUNT = 100;
  f.frameAt(1000);
  EXPECT_EQ(g.EVEN, 0);
  EXPECT_EQ(g.COUNT, 101);
  EXPECT_EQ(g.COUNT1, 1);

  // The second frame begins a second (the previous reading is 1000 ms past the start).
  g.XdirtL = 400;
  g.XdirtR = 900;
  g.SMDN = {1, 1, 1, 1, 1};
  g.FUELON = {1, 1, 1, 1, 1};
  f.frameAt(1016);
  EXPECT_EQ(g.EVEN, 1);
  EXPECT_EQ(g.COUNT1, 0);
  EXPECT_EQ(g.FPS, "1");
  EXPECT_EQ(g.XdirtL, 0);
  EXPECT_EQ(g.XdirtR, 0);
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(g.SMDN[k], 0);
    EXPECT_EQ(g.FUELON[k], 0);
  }
  EXPECT_EQ(g.SMDN[0], 1);

  // Within the second nothing is reset.
  g.XdirtL = 400;
  g.FUELON[2] = 1;
  f.frameAt(1032);
  EXPECT_EQ(g.COUNT1, 1);
  EXPECT_EQ(g.XdirtL, 400);
  EXPECT_EQ(g.FUELON[2], 1);
}

TEST(FrameClock, TheExpressChuffIsPausedWhileTheExpressIsOffTheLayout) {
  for (float x : {0.0f, 4.9f, 5.0f}) {
    SCOPED_TRACE(x);
    ClockFixture f;
    f.g.XX[4] = x;
    plat::Sound chug;
    chug.samples.assign(1000, 0);
    chug.loop = true;
    f.mixer.playSound(&chug, f.assets.Chan[4]);
    f.frameAt(1000);
    f.frameAt(1016);  // begins a second
    EXPECT_EQ(f.mixer.info(f.assets.Chan[4]).paused, x < 5);
  }
}

TEST(DayClock, OneDegreeEvery720Frames) {
  ClockFixture f;
  Game& g = f.g;
  g.CLOK = 100;
  std::int32_t t = 1000;
  for (int i = 0; i < 719; ++i) f.frameAt(t += 16);
  EXPECT_EQ(g.CLOK, 100);
  f.frameAt(t += 16);
  EXPECT_EQ(g.CLOK, 101);

  g.CLOK = 359;
  for (int i = 0; i < 720; ++i) f.frameAt(t += 16);
  EXPECT_EQ(g.CLOK, 0);

  // Without day and night the clock stands, and a preset beyond the day is left alone.
  g.DAYNIT = 0;
  g.CLOK = 400;
  for (int i = 0; i < 1500; ++i) f.frameAt(t += 16);
  EXPECT_EQ(g.CLOK, 400);
}

TEST(DrawMid, CountdownsRebuildTheTrainsWhenTheViewCountdownEnds) {
  ClockFixture f;
  Game& g = f.g;
  // Engine 2 and its tender coupled, but no train numbers yet.
  g.XX[2] = 8000;
  g.COR[2] = 6;
  g.COL[6] = 2;
  g.TRAIN = {};
  g.SWTRN = 2;
  g.COUPLE = 1;
  f.frameAt(1000);
  EXPECT_EQ(g.SWTRN, 1);
  EXPECT_EQ(g.COUPLE, 0);
  EXPECT_EQ(g.TRAIN[6], 0);
  f.frameAt(1016);
  EXPECT_EQ(g.SWTRN, 0);
  EXPECT_EQ(g.COUPLE, 0);
  EXPECT_EQ(g.TRAIN[6], 2);
}

TEST(DrawMid, CrashSoundPlaysOncePerNewCrashCar) {
  ClockFixture f;
  Game& g = f.g;
  plat::Sound crash;
  crash.samples.assign(44100, 0);
  f.assets.CrashSnd = &crash;
  const auto playing = [&] { return f.mixer.channelPlaying(f.assets.Chan[5]); };
  const auto rewind = [&] { f.mixer.stopChannel(f.assets.Chan[5]); };

  f.frameAt(1000);
  EXPECT_FALSE(playing());
  g.CRASH = 12;
  f.frameAt(1016);
  EXPECT_TRUE(playing());
  rewind();
  f.frameAt(1032);
  EXPECT_FALSE(playing());
  g.CRASH = 40;  // another car
  f.frameAt(1048);
  EXPECT_TRUE(playing());
  rewind();
  g.CRASH = 0;  // clearing it plays nothing
  f.frameAt(1064);
  EXPECT_FALSE(playing());

  // With the other sounds off nothing plays.
  g.OSND = 0;
  g.CRASH = 3;
  f.frameAt(1080);
  EXPECT_FALSE(playing());
  EXPECT_EQ(g.CRASHOLD, 3);
}

TEST(DrawMid, WeatherAtTheLocomotivesOnEverySecondFrame) {
  ClockFixture f;
  Game& g = f.g;
  g.XX[1] = 801.5f;  // cell 100
  g.XX[3] = 30719;   // cell 3839
  g.YSNOW[100] = 44;
  g.YRAIN[100] = 12;
  g.YSNOW[3839] = 5;
  g.EVEN = 0;  // this frame turns it to 1: no sampling
  f.frameAt(1000);
  EXPECT_EQ(g.YSNO[1], 0);
  f.frameAt(1016);
  EXPECT_EQ(g.YSNO[1], 44);
  EXPECT_EQ(g.YRAN[1], 12);
  EXPECT_EQ(g.YSNO[3], 5);

  g.WEATHR = 0;
  f.frameAt(1032);
  f.frameAt(1048);
  EXPECT_EQ(g.YSNO[1], 0);
  EXPECT_EQ(g.YRAN[1], 0);
}
