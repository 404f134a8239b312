// The engines' per-frame work allocates nothing: the locomotive model, the smoke, the robot
// drivers, the express, the history record and a whole crash rewind.
#include <gtest/gtest.h>

#include "tests/loco/rig.h"
#include "tests/support/alloc_count.h"

namespace {

// One simulated frame of the engines' own routines, in the order the car dynamics calls them,
// with the frame's history record; the clock advances as the frame clock does at 60 Hz.
void EngineFrame(Game& g) {
  if (g.COUNT1 == 0) {
    if (g.MODE == 3)
      Express(g);
    else
      ExtraTrain(g);
  }
  for (int k = 1; k <= 4; ++k) {
    if (g.COUNT1 == 0 && g.ROBO[k] != 0) RoboTrain(g, k);
    Smokey(g, k);
    Locomotive(g, k);
  }
  for (int i = 1; i <= 73; ++i) RecordHistory(g, i);
  g.COUNT += 1;
  g.COUNT1 = (g.COUNT1 + 1) % 60;
  g.EVEN = g.EVEN == 0;
}

TEST(LocoAllocation, FramesAndRewindAllocateNothing) {
  LocoRig r;
  Game& g = r.g;
  MapsTrack(g);
  g.dT = 1.0f / 60;
  g.RWNDCNT = 62;
  g.LL = 1;
  g.NOS = 1;
  g.LLL2 = 2;
  for (int k = 1; k <= 3; ++k) r.engine(k, 8000.0f + 3000 * k);
  // Every branch that makes sound or writes tables: bell, whistles, sanding, fuelling, slip.
  g.THROT[1] = 10;
  g.BELLON = 1;
  g.SANDON[1] = 1;
  g.FUELON[2] = 1;
  g.WHISTL[3] = 40;
  g.ROBO[3] = 1;
  g.XTd[3] = 40;
  g.XTd[2] = -20;
  g.NOSL[2] = g.NOSR[2] = 2;
  g.NOSL[3] = g.NOSR[3] = 3;
  g.LAUNCH = 3;

  const long before = AllocationCount();
  g.MODE = 1;
  for (int n = 0; n < 300; ++n) EngineFrame(g);
  g.MODE = 3;  // the express comes and runs
  for (int n = 0; n < 600; ++n) EngineFrame(g);
  ASSERT_GT(g.XX[4], 5) << "the express is on the line";
  g.CRASH = 9;
  while (g.RWNDCNT < 255) EngineFrame(g);
  g.REST = 1;
  EngineFrame(g);
  ASSERT_EQ(g.RWND, 1);
  int steps = 0;
  while (g.RWND != 0 && steps < 1000) {
    Recover(g);
    g.EVEN = g.EVEN == 0;
    ++steps;
  }
  ASSERT_EQ(g.RWND, 0);
  EXPECT_EQ(AllocationCount() - before, 0);
}

}  // namespace
