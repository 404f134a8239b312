// The top view with its scoring allocates nothing per frame.
#include "tests/support/alloc_count.h"
#include "tests/support/null_graphics.h"
#include "top_scene.h"

namespace {

TEST(TopAllocation, FramesOfBothScoredModesAllocateNothing) {
  for (int mode : {2, 3}) {
    TopScene s;
    NullGraphics null;
    null.graphics(1280, 800, 24, 60);
    s.g.sys.gfx = &null;
    // Night, weather, a derailed car, smoke, signals, lamps, letters, targets, the terminal and
    // the cursor: every branch that draws.
    s.PlaceTrain(2600, 150);
    s.g.CLOK = 180;
    s.g.MODE = static_cast<byte>(mode);
    s.g.T = 10;
    s.g.YSNO[1] = 40;
    s.g.YRAN[1] = 20;
    s.g.LAMPON = 1;
    s.g.ShowCurs = 1;
    s.g.COPLR = 2;
    s.g.Xsg[1] = 2000;
    s.g.Xsg[2] = 3000;
    s.g.XX[40] = 2700;
    s.g.YY[40] = 150;
    s.g.ONTR[40] = 0;
    s.g.DSP[40] = 1;
    s.g.TRAIN[40] = 2;  // not loose, so nothing is dropped at the terminal
    s.g.XX[70] = 2400;
    s.g.YY[70] = 150;
    s.g.ONTR[70] = 1;
    s.g.TRAIN[70] = 1;
    s.g.XX[74] = 2400;
    s.g.TK[74] = 1;
    s.g.DSP[74] = 2;
    s.g.XX[86] = 2900;
    s.g.TK[86] = 1;
    s.g.DSP[86] = mode == 2 ? 86 : 0;
    s.g.DIR = 1;
    s.g.gRail[2400][1] = 150;  // the markers sit on the rails of the cars
    s.g.gRail[2900][1] = 150;

    DRAWTop(s.g);  // function statics are made on the first pass
    const long before = AllocationCount();
    for (int f = 0; f < 30; ++f) {
      s.g.COUNT1 = f % 25;  // the signal and scoring checks included
      DRAWTop(s.g);
    }
    EXPECT_EQ(AllocationCount() - before, 0) << mode;
    EXPECT_EQ(s.g.MODE, mode);  // still scoring: nothing was completed on the way
    if (mode == 3) {
      EXPECT_NE(s.g.WAIT, 0);  // the countdown ran
    }
  }
}

}  // namespace
