// The shape of the map: main-line samples, the ranges of y, heading and grade, the tunnels, the
// turntable roads and the bare ends of the map.
#include <gtest/gtest.h>

#include <cmath>

#include "built_track.h"

namespace {

// A zero y, heading and grade is how the tables mark no rail. Track 0 is never laid, and every
// track is bare at x 0, through 1024 and from 29516 to the end of the map.
TEST(TrackMap, MapEndsAreBare) {
  const Game& g = BuiltTrack();
  EXPECT_EQ(g.gRollWdth, 30720);
  for (int j = 0; j < kTracks; ++j)
    for (int x = 0; x < kMapWidth; ++x)
      if (j == 0 || x == 0 || x <= 1024 || x >= 29516) {
        // ASSERT rather than EXPECT: the loop covers thousands of entries, and one bad value
        // should end the test instead of reporting each x after it.
        ASSERT_EQ(g.gRail[x][j], 0) << "track " << j << " x " << x;
        ASSERT_EQ(g.gRang[x][j], 0) << "track " << j << " x " << x;
        ASSERT_EQ(g.gRgrd[x][j], 0) << "track " << j << " x " << x;
      }
  // The last rails, of tracks 4 and 5, end at 29515.
  EXPECT_NE(g.gRail[29515][4], 0);
  EXPECT_NE(g.gRail[29515][5], 0);
}

TEST(TrackMap, MainLineSamples) {
  struct Sample {
    int x;
    double y, heading;
    int grade;
  } samples[] = {
      {1203, 266.42, 0, 0},         {2000, 289.15, 21.93, 0},      {3000, 91.05, 31.17, 548},
      {10000, 54.62, 20.70, 0},     {15000, 293.51, 5.86, 1088},   {20000, 299.87, -19.80, -835},
      {25000, 124.61, -60.26, 509}, {28000, 186.69, -24.77, -133},
  };
  const Game& g = BuiltTrack();
  // The main line is track 1; y and heading are floats checked within a tolerance, while grade is
  // an integer table checked exactly.
  for (const Sample& s : samples) {
    EXPECT_NEAR(g.gRail[s.x][1], s.y, kYTol) << s.x;
    EXPECT_NEAR(g.gRang[s.x][1], s.heading, kHeadTol) << s.x;
    EXPECT_EQ(g.gRgrd[s.x][1], s.grade) << s.x;
  }
  EXPECT_NEAR(g.gRail[29500][1], 306.74, kYTol);
}

TEST(TrackMap, MainLineRanges) {
  const Game& g = BuiltTrack();
  int xLow = 0, xHigh = 0;
  float headMin = 0, headMax = 0;
  // Zero is the not-yet-found mark for xLow and xHigh, and the strict comparisons keep the first x
  // of a tied extreme. The heading range starts at 0 rather than at the first sample, which is
  // sound here since the heading at 1203 is 0.
  for (int x = 1203; x <= 29500; ++x) {
    const float y = g.gRail[x][1];
    if (xLow == 0 || y < g.gRail[xLow][1]) xLow = x;
    if (xHigh == 0 || y > g.gRail[xHigh][1]) xHigh = x;
    headMin = std::min(headMin, g.gRang[x][1]);
    headMax = std::max(headMax, g.gRang[x][1]);
  }
  EXPECT_EQ(xLow, 25127);
  EXPECT_NEAR(g.gRail[xLow][1], 24.45, kYTol);
  EXPECT_EQ(xHigh, 23379);
  EXPECT_NEAR(g.gRail[xHigh][1], 326.71, kYTol);
  EXPECT_NEAR(headMin, -61.25, kHeadTol);
  EXPECT_NEAR(headMax, 61.41, kHeadTol);
}

TEST(TrackMap, GradeRangeOverAllTracks) {
  const Game& g = BuiltTrack();
  // lo and hi start at 0, so only grades below and above zero move them; x is the outer loop and
  // track the inner one, so a tie keeps the smallest x and, at that x, the lowest track.
  int lo = 0, hi = 0, loX = 0, loJ = 0, hiX = 0, hiJ = 0;
  for (int x = 0; x < kMapWidth; ++x)
    for (int j = 1; j < kTracks; ++j) {
      // No rail at this entry, so its zero grade must not enter the range.
      if (g.gRail[x][j] == 0) continue;
      const int v = g.gRgrd[x][j];
      if (v < lo) lo = v, loX = x, loJ = j;
      if (v > hi) hi = v, hiX = x, hiJ = j;
    }
  EXPECT_EQ(lo, -1212);
  EXPECT_EQ(loJ, 1);
  EXPECT_EQ(loX, 20377);
  EXPECT_EQ(hi, 1516);
  EXPECT_EQ(hiJ, 1);
  EXPECT_EQ(hiX, 14786);
}

TEST(TrackMap, Tunnels) {
  struct Tunnel {
    int l, r, t, b;
    int width, height;  // the cover picture painted for it
  } want[8] = {
      {2894, 3328, 0, 352, 434, 352},     {7751, 8186, 232, 360, 435, 128},
      {12739, 13016, 0, 352, 277, 352},   {14736, 15238, 230, 364, 502, 134},
      {17763, 18128, -17, 368, 365, 385}, {20317, 20685, 0, 352, 368, 352},
      {24505, 24822, 0, 352, 317, 352},   {27582, 28041, 86, 356, 459, 270},
  };
  const Game& g = BuiltTrack();
  for (int t = 0; t < 8; ++t) {
    SCOPED_TRACE(testing::Message() << "tunnel " << t);
    EXPECT_EQ(g.TunL[t], want[t].l);
    EXPECT_EQ(g.TunR[t], want[t].r);
    EXPECT_EQ(g.TunT[t], want[t].t);
    EXPECT_EQ(g.TunB[t], want[t].b);
    // Checked as differences too, so each cover picture's width and height stay tied to the bounds
    // above.
    EXPECT_EQ(g.TunR[t] - g.TunL[t], want[t].width);
    EXPECT_EQ(g.TunB[t] - g.TunT[t], want[t].height);
  }
  // Where the main line enters and leaves tunnels 0 and 5 (given to one decimal, hence the
  // extra half unit).
  EXPECT_NEAR(g.gRail[g.TunL[0]][1], 58.1, kYTol + 0.05);
  EXPECT_NEAR(g.gRail[g.TunR[0]][1], 308.2, kYTol + 0.05);
  EXPECT_NEAR(g.gRail[g.TunL[5]][1], 42.8, kYTol + 0.05);
  EXPECT_NEAR(g.gRail[g.TunR[5]][1], 304.2, kYTol + 0.05);
}

TEST(TrackMap, FirstPassingLoopSwitches) {
  const Game& g = BuiltTrack();
  // Track 2 is bare just west of the loop, starts on the main line's y at 3563, rejoins it at 4586
  // and is bare again at 4587.
  EXPECT_EQ(g.gRail[3562][2], 0);
  EXPECT_NEAR(g.gRail[3563][2], 164.58, kYTol);
  EXPECT_NEAR(g.gRail[3563][1], 164.58, kYTol);
  EXPECT_NEAR(g.gRail[4586][2], g.gRail[4586][1], kYTol);
  EXPECT_EQ(g.gRail[4587][2], 0);
}

TEST(TrackMap, TurntableRoadsMeetAtTheCentres) {
  struct Road {
    int x, track;
    double y, heading;
  } roads[] = {
      {2345, 5, 119.70, 0},  {2345, 6, 119.76, -18},  {2345, 7, 120.07, 18},
      {28392, 5, 104.14, 0}, {28392, 6, 104.39, -18}, {28392, 7, 104.41, 18},
  };
  const Game& g = BuiltTrack();
  for (const Road& r : roads) {
    SCOPED_TRACE(testing::Message() << "track " << r.track << " at " << r.x);
    EXPECT_NEAR(g.gRail[r.x][r.track], r.y, kYTol);
    EXPECT_NEAR(g.gRang[r.x][r.track], r.heading, kHeadTol);
  }
  const double centreY[] = {120, 104};
  const int centreX[] = {2345, 28392};
  // Each of the three roads comes within 0.45 of its turntable's centre at the centre's x; for
  // example, track 7 at 28392 is 104.41, which is 0.41 from 104.
  for (int c = 0; c < 2; ++c)
    for (int j = 5; j <= 7; ++j)
      EXPECT_LE(std::abs(g.gRail[centreX[c]][j] - centreY[c]), 0.45) << centreX[c] << " " << j;
}

TEST(TrackMap, SpursOffTrackTwoAndUpTheHill) {
  const Game& g = BuiltTrack();
  // Track 3's run from 25266 starts at y 19 and climbs at heading 62 from the next x.
  EXPECT_NEAR(g.gRail[25266][3], 19.0, kYTol);
  EXPECT_NEAR(g.gRang[25267][3], 62.0, kHeadTol);
  // Its run from 25640 starts on track 2 with track 2's heading.
  EXPECT_NEAR(g.gRail[25640][3], 221.12, kYTol);
  EXPECT_NEAR(g.gRang[25640][3], -47.24, kHeadTol);
  EXPECT_NEAR(g.gRang[25640][2], -47.24, kHeadTol);
}

TEST(TrackMap, BuildingAgainGivesTheSameTables) {
  const Game& first = BuiltTrack();
  auto g = MakeGame();
  // Two builds on one fresh Game: the tables must equal those of a single build, so a second call
  // over filled tables has to give the same result as the first.
  MapsTrack(*g);
  MapsTrack(*g);
  EXPECT_TRUE(g->gRail == first.gRail);
  EXPECT_TRUE(g->gRang == first.gRang);
  EXPECT_TRUE(g->gRgrd == first.gRgrd);
  EXPECT_TRUE(g->TunL == first.TunL);
  EXPECT_TRUE(g->TunT == first.TunT);
}

}  // namespace
