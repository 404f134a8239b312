// A whole game played frame by frame with fixed frame times: full throttle from the start until
// the train crashes, Enter, the rewind, and the game that resumes. Opened fully from rest, the
// engine spins its wheels, uses up its water, stalls on the climb and runs back down into the
// west end of the line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/maths.h"
#include "tests/loco/rig.h"

namespace {

struct CarState {
  float XX, XT, XTd, YY, RT;
  byte TK, COL, COR;
};

struct Recorded {
  std::vector<CarState> cars = std::vector<CarState>(74);
  float XM = 0, XOT = 0;
  byte rwndcnt = 0;
};

struct Replay : LocoRig {
  std::int32_t ms = 0, secBeg = 0, secNow = 0;
  std::vector<Recorded> frames;  // what the dynamics left in each simulated frame
  int recoverSteps = 0;

  // The start of play with a new free-play game of the built-in choices.
  void startPlay() {
    MapsTrack(g);
    Launcher(g);
    g.SCORE = 0;
    g.SCHED = 9.0f;
    Variables(g);
    g.INITL = 0;
    g.START = 0;
    g.SHOHLP = 0;  // the built-in first game opens on the help overlay: the player closes it
    g.RWNDCNT = 62;
    g.COUPLE = 4;
    g.SWTRN = 6;
    Trains(g);
  }

  // One pass of the frame loop: the simulation or the rewind, then the frame clock.
  void frame(bool fullThrottle) {
    if (g.RWND == 0) {
      if (fullThrottle && g.CRASH == 0) {
        g.THROT[g.LL] = 10;
        g.BRAKE[g.LL] = 0;
      }
      Recorded rec;
      rec.XM = g.XM;
      rec.XOT = g.XOT;
      Dynamics(g);
      for (int c = 0; c < 74; ++c)
        rec.cars[c] = {g.XX[c], g.XT[c], g.XTd[c], g.YY[c], g.RT[c], g.TK[c], g.COL[c], g.COR[c]};
      rec.rwndcnt = g.RWNDCNT;
      frames.push_back(rec);
      Couplers(g);
    } else {
      if (g.EVEN != 0) ++recoverSteps;
      Recover(g);
    }
    // The frame clock at 17 ms a frame.
    g.EVEN = g.EVEN == 0;
    g.COUNT += 1;
    ms += 17;
    g.dT = 0.017f;
    g.T += g.dT;
    if (secNow - secBeg > 999) {
      secBeg = secNow;
      g.COUNT1 = 0;
      g.XdirtL = g.XdirtR = 0;
      for (int k = 1; k <= 4; ++k) g.SMDN[k] = g.FUELON[k] = 0;
    } else {
      secNow = ms;
      g.COUNT1 += 1;
    }
    if (g.SWTRN != 0 && --g.SWTRN == 0) Trains(g);
    if (g.COUPLE != 0) --g.COUPLE;
  }
};

TEST(Replay, FullThrottleUntilTheCrashThenRestore) {
  Replay r;
  Game& g = r.g;
  r.startPlay();
  ASSERT_EQ(g.LL, 1);
  ASSERT_EQ(g.XX[1], 1820);

  int crashFrame = -1;
  float furthest = 0;
  for (int n = 0; n < 60 * 60 * 10 && crashFrame < 0; ++n) {
    r.frame(true);
    furthest = std::max(furthest, g.XX[1]);
    if (r.frames.back().rwndcnt == 63) crashFrame = int(r.frames.size()) - 1;
  }
  ASSERT_GE(crashFrame, 0) << "no crash in ten minutes at full throttle";
  ASSERT_NE(g.CRASH, 0);
  EXPECT_GT(furthest, 1820 + 500) << "the train got under way";

  // The post-crash recording runs for 192 more frames, then Enter.
  while (g.RWNDCNT < 255) r.frame(false);
  EXPECT_EQ(int(r.frames.size()) - 1, crashFrame + 192);
  g.REST = 1;
  const std::size_t before = r.frames.size();
  int guard = 0;
  do {
    r.frame(false);
  } while (g.RWND == 0 && ++guard < 10);
  ASSERT_EQ(g.RWND, 1);
  EXPECT_EQ(r.frames.size(), before + 1) << "the frame that starts the rewind";
  while (g.RWND != 0 && guard++ < 2000) r.frame(false);
  EXPECT_EQ(r.recoverSteps, 254);

  // The 60th recorded frame before the crash, trains braked and rolling back gently.
  const Recorded& want = r.frames[crashFrame - 60];
  for (int c = 1; c <= 73; ++c) {
    const CarState& s = want.cars[c];
    SCOPED_TRACE(c);
    EXPECT_EQ(g.XX[c], s.XX);
    EXPECT_EQ(g.XT[c], s.XT);
    EXPECT_EQ(g.TK[c], s.TK);
    EXPECT_EQ(g.ONTR[c], s.TK > 0 ? 1 : 0);
    EXPECT_EQ(g.COL[c], s.COL);
    EXPECT_EQ(g.COR[c], s.COR);
    EXPECT_EQ(g.YY[c], float(Trunc(s.YY)));
    EXPECT_EQ(g.RR[c], float(Trunc(s.RT)));
    const float back = float(-5 * Sgn(Trunc(16.0 * s.XTd)));
    EXPECT_EQ(g.XTd[c], g.ONTT[c] != 0 && c <= 8 ? 0.0f : back);
  }
  EXPECT_EQ(g.XM, float(Trunc(want.XM)));
  EXPECT_EQ(g.XOT, float(Trunc(want.XOT)));
  EXPECT_NE(g.XTd[1], 0) << "the driven engine was moving a second before the crash";
  EXPECT_EQ(g.CRASH, 0);
  EXPECT_EQ(g.REST, 0);
  EXPECT_EQ(g.RWNDCNT, 62);
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(g.BRAKE[k], 1) << k;
    EXPECT_EQ(g.THROT[k], 0) << k;
  }
  // The trains are rebuilt from the restored couplings.
  for (int c = 1; c <= 73; ++c) {
    if (g.COR[c] != 0) {
      EXPECT_EQ(g.TRAIN[g.COR[c]], g.TRAIN[c]) << c;
    }
  }
  EXPECT_EQ(g.TRAIN[1], 1);

  // Play goes on from there: the braked trains come to rest and nothing crashes.
  const int resumed = int(r.frames.size());
  for (int n = 0; n < 300; ++n) r.frame(false);
  EXPECT_EQ(g.CRASH, 0);
  EXPECT_EQ(g.XTd[1], 0);
  EXPECT_EQ(r.frames.back().rwndcnt, 62);
  EXPECT_EQ(int(r.frames.size()) - resumed, 300);
}

}  // namespace
