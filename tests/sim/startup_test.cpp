#include <gtest/gtest.h>

#include "sim/game.h"
#include "sim/sim.h"

TEST(Limits, ClampsToSymmetricRange) {
  struct Case {
    float a, b, want;
  } cases[] = {{1.721f, 3, 1.721f}, {1.721f, -3, -1.721f}, {10, 4.5f, 4.5f}, {10, -4.5f, -4.5f}};
  for (const Case& c : cases) EXPECT_EQ(Limits(c.a, c.b), c.want) << c.a << " " << c.b;
}

TEST(StartUp, FreshGameHasStartValues) {
  auto g = MakeGame();
  EXPECT_EQ(g->ZOOM, 4);
  EXPECT_EQ(g->STA, 1);
  EXPECT_EQ(g->DIR, 1);
  EXPECT_EQ(g->LLL, 1);
  EXPECT_EQ(g->NPas, 4);
  EXPECT_EQ(g->NFrt, 0);
  EXPECT_EQ(g->XTRN, 1);
  EXPECT_EQ(g->MODE, 1);
  EXPECT_EQ(g->SWDN, 1);
  EXPECT_EQ(g->EVEN, 1);
  EXPECT_FLOAT_EQ(g->GB, 0.75f);
  EXPECT_EQ(g->MyCompany, "Quillfen");
  EXPECT_EQ(g->gRollWdth, 30720);
}

TEST(StartUp, ByteStateWrapsAt256) {
  auto g = MakeGame();
  g->HISTCNT = 255;
  ++g->HISTCNT;
  EXPECT_EQ(g->HISTCNT, 0);
}

TEST(StartUp, TablesFilledByEntryPoint) {
  auto g = MakeGame();
  InitTables(*g);
  EXPECT_EQ(g->NCar, 4);
  for (int slot : {0, 9}) {
    EXPECT_EQ(g->LT[slot], 0);
    EXPECT_EQ(g->LS[slot], 0);
  }
  struct Case {
    int slot, lt, ls;
  } sizes[] = {{1, 14, 200},  {4, 14, 200},  {5, 10, 171},  {8, 10, 171},  {10, 16, 247},
               {39, 16, 247}, {40, 14, 225}, {69, 14, 225}, {70, 16, 247}, {73, 16, 247}};
  for (const Case& c : sizes) {
    EXPECT_EQ(g->LT[c.slot], c.lt) << c.slot;
    EXPECT_EQ(g->LS[c.slot], c.ls) << c.slot;
  }
  EXPECT_FLOAT_EQ(g->VOL[90], 1.0f);
  EXPECT_FLOAT_EQ(g->VOL[270], 1.0f);
  EXPECT_NEAR(g->VOL[0], 0.0f, 1e-7);
  EXPECT_NEAR(g->VOL[180], 0.0f, 1e-7);
  EXPECT_FLOAT_EQ(g->VOL[45], 0.5f);
  for (int k = 0; k <= 4; ++k) {
    EXPECT_EQ(g->RB[k], 2);
    EXPECT_EQ(g->SANDS[k], 0);
  }
  EXPECT_EQ(g->TunL[8], 2415);
  EXPECT_EQ(g->TunR[8], 2745);
  EXPECT_EQ(g->TunL[9], 27900);
  EXPECT_EQ(g->TunR[9], 28310);
}
