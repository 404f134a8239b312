// The side view allocates nothing once its lists have grown to the scene's size.
#include "tests/sideview/side_scene.h"
#include "tests/support/alloc_count.h"
#include "tests/support/null_graphics.h"

namespace {

TEST(SideAllocation, SteadyStatePassAllocatesNothing) {
  SideScene sc;
  NullGraphics null;
  null.graphics(1280, 800, 24, 60);
  sc.g.sys.gfx = &null;
  sc.PlaceTrain(5000);
  // A second train alongside, a loose car, weather, night, whistle and a derailed car: every
  // list and every branch that draws.
  for (int k = 40; k < 60; ++k) sc.Car(k, 4700 + 30.0f * (k - 40), 150, 2, 2);
  sc.Car(2, 5320, 150, 2, 2);
  sc.Car(70, 5100, 260, 0, 3);
  sc.g.ONTR[70] = 0;
  sc.g.YSNO[1] = 60;
  sc.g.YRAN[1] = 30;
  sc.g.LGHT = 0.3f;
  sc.g.WHISTL[1] = 5;
  sc.g.POWER[1] = 1;
  sc.g.MODE = 3;
  sc.g.ShowCurs = 1;
  sc.g.COUNT1 = 24;
  sc.Settle();
  sc.Frame();
  sc.Frame();

  const long before = AllocationCount();
  for (int f = 0; f < 20; ++f) {
    sc.g.EVEN = static_cast<byte>(f & 1);
    sc.g.XTd[1] = 10;
    DRAWBot(sc.g);
  }
  EXPECT_EQ(AllocationCount() - before, 0);
  EXPECT_GT(sc.g.NearList.size(), 20u);
}

}  // namespace
