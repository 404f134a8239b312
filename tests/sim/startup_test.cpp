/*
 * Checks the state a Game starts in: how Limits clamps, the values MakeGame sets, that its track
 * and history tables read zero even in reused heap memory, that byte fields wrap, and what
 * InitTables fills in. Every test makes its own Game.
 */
#include <gtest/gtest.h>
#include <malloc.h>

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

// The track and history tables are not written when a Game is made: they must still start at
// zero, also in memory used before (a Game made where another was: the heap keeps blocks of this
// size rather than handing them back).
TEST(StartUp, FreshGameHasZeroTrackAndHistoryTables) {
  // At 64 MiB the threshold keeps a Game's block on the heap rather than in freshly mapped pages,
  // which come zeroed and would let this pass whatever MakeGame does.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  // The second round's Game can take the block that the first one dirtied and freed.
  for (int round = 0; round < 2; ++round) {
    auto g = MakeGame();
    const auto zero = [](const auto& table) {
      for (const auto& row : table)
        for (const auto v : row)
          if (v != 0) return false;
      return true;
    };
    EXPECT_TRUE(zero(g->gRail) && zero(g->gRang) && zero(g->gRgrd));
    EXPECT_TRUE(zero(g->XTdO) && zero(g->XTO) && zero(g->XXO) && zero(g->XSO) && zero(g->YYO) &&
                zero(g->RRO) && zero(g->TKO) && zero(g->CLO) && zero(g->CRO));
    // Dirty it all before it goes back to the allocator.
    for (auto* t : {&g->gRail, &g->gRang})
      for (auto& row : *t) row.fill(7.5f);
    for (auto& row : g->gRgrd) row.fill(-3);
    for (auto* t : {&g->XTdO, &g->XTO, &g->XXO})
      for (auto& row : *t) row.fill(1.5f);
    for (auto* t : {&g->XSO, &g->YYO, &g->RRO})
      for (auto& row : *t) row.fill(9);
    for (auto* t : {&g->TKO, &g->CLO, &g->CRO})
      for (auto& row : *t) row.fill(4);
  }
  // Back to 128 KiB, so the tests after this one see the allocator as usual.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

TEST(StartUp, ByteStateWrapsAt256) {
  auto g = MakeGame();
  g->HISTCNT = 255;
  // HISTCNT is one byte, so 255 plus one gives 0, never 256.
  ++g->HISTCNT;
  EXPECT_EQ(g->HISTCNT, 0);
}

TEST(StartUp, TablesFilledByEntryPoint) {
  auto g = MakeGame();
  InitTables(*g);
  EXPECT_EQ(g->NCar, 4);
  // Slots 0 and 9 stay zero; the cases below take both ends of each filled run: 1..4, 5..8,
  // 10..39, 40..69 and 70..73.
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
  // The five points fit the square of the sine of the index in degrees.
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
