#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/maths.h"
#include "tests/loco/rig.h"

namespace {

// A made-up run in which every recorded value tells the frame it belongs to.
struct Frame {
  float XX, XT, XTd, YY, RT, XS;
  byte TK, COL, COR, TRAIN;
};

Frame StateOf(int f, int c) {
  Frame s{};
  if (c == 70) return s;  // the mail car stays off the layout
  s.XX = 1000 + 100 * c + 0.5f * f;
  s.XT = 0.25f * f + c;
  // Some cars run east, some creep west faster and some slower than 1/16 ft/s, some stand.
  const float speeds[4] = {2, -0.5f, 0.05f, 0};
  s.XTd = speeds[c % 4];
  s.YY = 100.75f + c + 0.25f * f;
  s.RT = -30.5f + 0.1f * f;
  s.XS = 10.8f * s.XX;
  s.TK = 1 + c % 2;
  s.TRAIN = byte(c <= 4 ? c : 0);
  // Cars 10..13 are coupled in frames with an even number, loose in the others.
  if (f % 2 == 0 && c >= 10 && c <= 13) {
    s.COL = byte(c > 10 ? c - 1 : 0);
    s.COR = byte(c < 13 ? c + 1 : 0);
  }
  return s;
}

struct RewindRig : LocoRig {
  int frame = 0;
  int crashFrame = -1;

  RewindRig() {
    g.RWNDCNT = 62;
    g.MODE = 1;
    g.LLL2 = 2;
    g.EW[2] = 1;
  }

  // One simulated frame as the car dynamics record it.
  void simulate() {
    if (crashFrame >= 0 && frame >= crashFrame) g.CRASH = 20;
    for (int c = 1; c <= 73; ++c) {
      const Frame s = StateOf(frame, c);
      g.XX[c] = s.XX;
      g.XT[c] = s.XT;
      g.XTd[c] = s.XTd;
      g.YY[c] = s.YY;
      g.RT[c] = s.RT;
      g.XS[c] = s.XS;
      g.TK[c] = s.TK;
      g.COL[c] = s.COL;
      g.COR[c] = s.COR;
      g.TRAIN[c] = s.TRAIN;
      if (c == 20 && g.CRASH != 0) g.TK[c] = 0;  // the derailed crash car
    }
    g.XOT = float(frame);
    g.XM = 2.0f * frame;
    for (int c = 1; c <= 73; ++c) RecordHistory(g, c);
    ++frame;
  }

  // The frame whose state car 1 shows now.
  int shownFrame() const { return int(std::lround((g.XX[1] - 1100) / 0.5f)); }
};

TEST(History, WithoutACrashTheRingHoldsTheLastFrames) {
  RewindRig r;
  r.g.HISTORY = 99;
  for (int n = 0; n < 300; ++n) r.simulate();
  EXPECT_EQ(r.g.RWNDCNT, 62);
  EXPECT_EQ(r.g.HISTCNT, 300 % 256);
  EXPECT_EQ(r.g.HISTORY, 99);
  // Column h holds the newest frame written there: frame 299 at 43, frame 44 at 44.
  EXPECT_EQ(r.g.XXO[1][43], StateOf(299, 1).XX);
  EXPECT_EQ(r.g.XXO[1][44], StateOf(44, 1).XX);
  EXPECT_EQ(r.g.XOTO[43], 299);
  EXPECT_EQ(r.g.XMO[43], 598);
  EXPECT_EQ(r.g.RRO[5][0], -4) << "whole degrees toward zero";
  EXPECT_EQ(r.g.YYO[5][0], int(StateOf(256, 5).YY));
  EXPECT_EQ(r.g.XSO[5][0], Trunc(StateOf(256, 5).XS));
  EXPECT_EQ(r.g.TRAINO[3], 3);
}

TEST(History, CrashRecordsOneHundredNinetyThreeColumns) {
  RewindRig r;
  r.crashFrame = 300;
  while (r.frame < 300) r.simulate();
  const byte crashColumn = r.g.HISTCNT;
  r.simulate();
  EXPECT_EQ(r.g.RWNDCNT, 63) << "the crash column";
  while (r.frame < 300 + 66) r.simulate();
  EXPECT_EQ(r.g.RWNDCNT, 128);
  EXPECT_EQ(r.g.HISTORY, byte(crashColumn + 66));
  // The saved-game column holds the frame 62 before the crash.
  EXPECT_EQ(r.g.XXO[1][byte(r.g.HISTORY + 128)], StateOf(300 - 62, 1).XX);

  while (r.frame < 300 + 193) r.simulate();
  EXPECT_EQ(r.g.RWNDCNT, 255);
  EXPECT_EQ(r.g.HISTCNT, byte(crashColumn + 193));
  for (int n = 0; n < 50; ++n) r.simulate();
  EXPECT_EQ(r.g.HISTCNT, byte(crashColumn + 193)) << "recording complete";
  EXPECT_EQ(r.g.XXO[1][byte(crashColumn + 192)], StateOf(300 + 192, 1).XX);
  EXPECT_EQ(r.g.RWND, 0) << "no rewind until asked for";
}

TEST(Rewind, CourseAndRestoredState) {
  RewindRig r;
  Game& g = r.g;
  r.crashFrame = 300;
  while (r.frame < 300 + 193) r.simulate();
  ASSERT_EQ(g.RWNDCNT, 255);

  g.ONTT[4] = 1;
  g.ONTT[12] = 1;
  g.BUR[2] = 5;
  g.BUL[2] = 6;
  g.XdirtL = 7;
  g.XdirtR = 8;
  g.REST = 1;
  r.simulate();  // this frame's dynamics start the rewind and record nothing
  ASSERT_EQ(g.RWND, 1);
  const byte newest = byte(g.HISTCNT - 1);
  EXPECT_EQ(g.XXO[1][newest], StateOf(300 + 192, 1).XX);

  std::vector<int> shown;
  int frames = 0, rolling = 0;
  while (g.RWND != 0 && frames < 1000) {
    g.EVEN = byte(frames % 2 == 0);
    const float before = g.XX[1];
    Recover(g);
    if (g.EVEN == 0) {
      ASSERT_EQ(g.XX[1], before) << "nothing happens on odd frames";
    } else {
      shown.push_back(r.shownFrame());
      if (g.XTd[1] != 0) ++rolling;
    }
    ++frames;
  }
  ASSERT_EQ(shown.size(), 254u);
  EXPECT_EQ(rolling, 23) << "cars roll back only during the last 23 steps";
  EXPECT_EQ(shown[0], 300 - 63) << "the oldest column first";
  for (std::size_t n = 1; n < shown.size(); ++n)
    ASSERT_EQ(shown[n], 300 + 193 - int(n)) << "step " << n + 1;
  EXPECT_EQ(shown.back(), 300 - 60);

  // The 60th recorded frame before the crash, every train braked and rolling back at 5 ft/s.
  const int f = 300 - 60;
  for (int c = 0; c <= 73; ++c) {
    const Frame s = c == 0 ? Frame{} : StateOf(f, c);
    SCOPED_TRACE(c);
    EXPECT_EQ(g.XX[c], s.XX);
    EXPECT_EQ(g.XT[c], s.XT);
    EXPECT_EQ(g.XS[c], float(Trunc(s.XS)));
    EXPECT_EQ(g.YY[c], float(Trunc(s.YY)));
    EXPECT_EQ(g.RR[c], float(Trunc(s.RT)));
    EXPECT_EQ(g.RT[c], g.RR[c]);
    EXPECT_EQ(g.TK[c], s.TK);
    EXPECT_EQ(g.ONTR[c], s.TK > 0 ? 1 : 0);
    EXPECT_EQ(g.COL[c], s.COL);
    EXPECT_EQ(g.COR[c], s.COR);
    const float back = s.XTd >= 0.0625f ? -5.0f : (s.XTd <= -0.0625f ? 5.0f : 0.0f);
    EXPECT_EQ(g.XTd[c], c == 4 ? 0.0f : back) << "engine 4 stands on a turntable bridge";
    EXPECT_EQ(g.RTd[c], 0);
    EXPECT_NEAR(g.XR[c], g.XX[c] + g.LT[c] * CosD(g.RR[c]), 1e-3);
    EXPECT_NEAR(g.YL[c], g.YY[c] - g.LT[c] * SinD(g.RR[c]), 1e-3);
  }
  EXPECT_EQ(g.TK[20], 1) << "the crash car is back on the rails";
  EXPECT_EQ(g.XOT, float(f));
  EXPECT_EQ(g.XM, float(2 * f));
  EXPECT_EQ(g.COL[11], 10) << "the couplings of the restored frame";

  EXPECT_EQ(g.RWND, 0);
  EXPECT_EQ(g.REST, 0);
  EXPECT_EQ(g.CRASH, 0);
  EXPECT_EQ(g.RWNDCNT, 62);
  EXPECT_EQ(g.COUPLE, 4);
  EXPECT_EQ(g.SWTRN, 8);
  EXPECT_EQ(g.XdirtL, 0);
  EXPECT_EQ(g.XdirtR, 0);
  EXPECT_EQ(g.HISTCNT, byte(newest - 253));
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(g.THROT[k], 0);
    EXPECT_EQ(g.BRAKE[k], 1);
    EXPECT_EQ(g.NSM[k], g.HISTCNT);
    EXPECT_EQ(g.BUR[k] + g.BUL[k], 0);
  }
  EXPECT_NE(g.LAUNCH, 0) << "the second train is armed again";

  // Recording resumes at once.
  r.crashFrame = -1;
  r.simulate();
  EXPECT_EQ(g.HISTCNT, byte(newest - 252));
  EXPECT_EQ(g.RWNDCNT, 62);
}

TEST(Rewind, RestoreAskedForDuringTheRecordingWaitsForItsEnd) {
  RewindRig r;
  r.crashFrame = 10;
  while (r.frame < 20) r.simulate();
  r.g.REST = 1;
  while (r.frame < 10 + 193) {
    r.simulate();
    ASSERT_EQ(r.g.RWND, 0);
  }
  EXPECT_EQ(r.g.RWNDCNT, 255);
  r.simulate();
  EXPECT_EQ(r.g.RWND, 1);
}

}  // namespace
