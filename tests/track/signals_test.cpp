// Block signals: where the scan puts them on the built map, and how it behaves on made-up
// tables at its limits.
#include <gtest/gtest.h>

#include <vector>

#include "built_track.h"

namespace {

TEST(Signals, TwentyFourOnTheLayout) {
  const int want[] = {2036,  3718,  4458,  5313,  5745,  7386,  8492,  9195,
                      9791,  13404, 13879, 16135, 16618, 18935, 19509, 21672,
                      22122, 23832, 24358, 25282, 25748, 26304, 27065, 28722};
  const Game& g = BuiltTrack();
  EXPECT_EQ(g.Xsg[0], -400);
  for (int k = 1; k <= 24; ++k) {
    SCOPED_TRACE(testing::Message() << "signal " << k);
    const int x = want[k - 1];
    EXPECT_EQ(g.Xsg[k], x);
    // Midway between the main line and track 2, turned across them.
    const float r1 = g.gRail[x][1], r2 = g.gRail[x][2];
    EXPECT_EQ(g.Ysg[k], static_cast<int>(0.5 * (r1 + r2)));
    const int across = static_cast<int>(0.5 * (g.gRang[x][1] + g.gRang[x][2])) + 90;
    EXPECT_TRUE(g.Rsg[k] == across || g.Rsg[k] == across + 180) << g.Rsg[k];
  }
  for (int k = 25; k < 32; ++k) EXPECT_EQ(g.Xsg[k], 0) << k;
}

// Main line at y 100 everywhere from x 1, track 2 at 100 - gap(x).
void LayTracks(Game& g, float (*gap)(int)) {
  for (int x = 1; x < kMapWidth; ++x) {
    g.gRail[x][1] = 100;
    g.gRail[x][2] = 100 - gap(x);
  }
}

TEST(Signals, OneEvery321AlongAConstantGap) {
  auto g = MakeGame();
  LayTracks(*g, [](int x) { return x >= 5000 && x < 6000 ? 17.5f : 30.0f; });
  PlaceSignals(*g);
  const int want[] = {5000, 5321, 5642, 5963};
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(g->Xsg[k], want[k - 1]) << k;
  EXPECT_EQ(g->Xsg[5], 0);
  EXPECT_EQ(g->Ysg[1], 91);  // int(0.5 * (100 + 82.5))
  EXPECT_EQ(g->Rsg[1], 90);
}

TEST(Signals, TurnedWhereTheTracksDrawApart) {
  auto g = MakeGame();
  // Widening at 1000 (17.2 then 17.4), narrowing at 3000 (17.4 then 17.2).
  LayTracks(*g, [](int x) {
    if (x == 1000 || x == 3001) return 17.2f;
    if (x == 1001 || x == 3000) return 17.4f;
    return 40.0f;
  });
  PlaceSignals(*g);
  EXPECT_EQ(g->Xsg[1], 1000);
  EXPECT_EQ(g->Rsg[1], 270);
  EXPECT_EQ(g->Xsg[2], 3000);
  EXPECT_EQ(g->Rsg[2], 90);
}

TEST(Signals, AFullTableStopsTheScan) {
  auto g = MakeGame();
  // A gap of 17 at every x: far more places than the 31 slots.
  LayTracks(*g, [](int) { return -17.0f; });
  PlaceSignals(*g);
  for (int k = 1; k < 32; ++k) EXPECT_EQ(g->Xsg[k], 1 + 321 * (k - 1)) << k;
  EXPECT_EQ(g->Xsg[0], -400);
}

TEST(Signals, GapAtTheLastXOfTheMap) {
  auto g = MakeGame();
  LayTracks(*g, [](int x) { return x == kMapWidth - 1 ? 17.0f : 0.0f; });
  PlaceSignals(*g);
  EXPECT_EQ(g->Xsg[1], kMapWidth - 1);
  EXPECT_EQ(g->Rsg[1], 90);
}

}  // namespace
