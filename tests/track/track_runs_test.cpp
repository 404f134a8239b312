// Every run of rail of every track: where it begins and ends, its y at both ends and whether
// each end is a switch onto another track or a plain end of line.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "built_track.h"

namespace {

constexpr int kPlain = 0;  // a plain end: no other rail within 3 map units

// One run of rail as RunsOf finds it, with both ends inclusive. The runs of each track are listed
// in increasing x, as RunsOf returns them, because the first test compares them in order.
struct RailRun {
  int track, from, to;
  double yFrom, yTo;
  // EndsLieAtTheListedYAndJunctions compares these fields with what EndLiesOn reports at from and
  // to.
  int startOn, endOn;  // the track the end lies on, or kPlain
};

// clang-format off
constexpr RailRun kRuns[] = {
  {1, 1203, 29500, 266.42, 306.74, kPlain, kPlain},
  {2, 1203, 2149, 244.87, 308.10, kPlain, 1},
  {2, 3563, 4586, 164.58, 63.75, 1, 1},
  {2, 5220, 5846, 308.21, 308.21, 1, 1},
  {2, 7301, 8574, 43.28, 42.05, 1, 1},
  {2, 9113, 9880, 309.99, 41.92, 1, 1},
  {2, 13311, 14002, 308.14, 130.01, 1, 1},
  {2, 16008, 16758, 308.14, 308.63, 1, 1},
  {2, 18792, 19657, 59.84, 61.41, 1, 1},
  {2, 21606, 22198, 310.83, 37.94, 1, 1},
  {2, 23739, 24459, 30.33, 56.15, 1, 1},
  {2, 25213, 25821, 63.98, 76.10, 1, 1},
  {2, 26234, 27107, 202.30, 68.46, 1, 1},
  {2, 28579, 29500, 306.74, 285.88, 1, kPlain},
  {3, 1279, 1432, 266.42, 244.69, 1, 2},
  {3, 1463, 1647, 119.70, 179.89, 5, 4},
  {3, 1669, 1857, 51.30, 119.70, 7, 5},
  {3, 1884, 2181, 244.87, 119.46, 2, 5},
  {3, 5130, 5374, 282.42, 282.42, kPlain, 1},
  {3, 8970, 9525, 41.87, 41.87, kPlain, 1},
  {3, 10260, 11051, 48.10, 47.98, kPlain, 1},
  {3, 11745, 12594, 42.75, 61.85, kPlain, 1},
  {3, 13340, 13749, 268.30, 42.77, kPlain, 1},
  {3, 14435, 16833, 35.40, 39.23, kPlain, kPlain},
  {3, 21662, 22115, 272.42, 37.21, kPlain, 1},
  {3, 25266, 25369, 19.00, 200.51, kPlain, 2},
  {3, 25640, 25764, 221.12, 18.01, 2, kPlain},
  {3, 28530, 28836, 104.14, 285.73, 5, 2},
  {3, 28876, 28978, 285.88, 306.32, 2, 1},
  {3, 29322, 29423, 285.88, 306.32, 2, 1},
  {4, 1424, 2354, 179.89, 307.95, kPlain, 1},
  {4, 5130, 5625, 258.52, 282.93, kPlain, 1},
  {4, 8970, 9525, 68.30, 68.30, kPlain, 2},
  {4, 14801, 15935, 35.40, 308.06, 3, 1},
  {4, 16140, 16690, 39.22, 39.22, 3, 3},
  {4, 21570, 21886, 240.30, 122.45, kPlain, 3},
  {4, 28369, 29515, 300.98, 104.37, 1, kPlain},
  {5, 1331, 2538, 119.70, 119.70, kPlain, kPlain},
  {5, 5183, 5415, 234.00, 258.49, kPlain, 4},
  {5, 13470, 13674, 189.00, 42.58, kPlain, 3},
  {5, 15728, 16080, 24.00, 39.10, kPlain, 3},
  {5, 21544, 21956, 102.60, 74.21, kPlain, 3},
  {5, 28190, 28789, 104.14, 104.14, kPlain, 4},
  {5, 28958, 29515, 104.37, 31.34, 4, kPlain},
  {6, 1331, 1965, 29.92, 80.69, kPlain, 7},
  {6, 1976, 2057, 88.00, 119.16, 7, 5},
  {6, 2165, 2533, 143.50, 58.67, kPlain, kPlain},
  {6, 28195, 28429, 168.40, 92.37, kPlain, kPlain},
  {6, 28876, 29500, 104.14, 175.61, 4, kPlain},
  {7, 1331, 2179, 51.30, 256.70, kPlain, 4},
  {7, 2314, 2533, 110.00, 181.16, kPlain, kPlain},
  {7, 28195, 28429, 40.40, 116.43, kPlain, kPlain},
  {7, 28976, 29500, 134.51, 159.46, 6, kPlain},
};
// clang-format on

struct Span {
  int from, to;
  bool operator==(const Span&) const = default;
};

// A run begins where a nonzero y follows a zero at x - 1, and each later nonzero x moves its end;
// so nonzero y at 5, 6, 7 and 9 gives 5..7 and 9..9. The scan starts at 1 so that x - 1 is always
// in range.
std::vector<Span> RunsOf(const Game& g, int j) {
  std::vector<Span> runs;
  for (int x = 1; x < kMapWidth; ++x) {
    if (g.gRail[x][j] == 0) continue;
    if (g.gRail[x - 1][j] == 0) runs.push_back({x, x});
    runs.back().to = x;
  }
  return runs;
}

// The track other than j whose rail lies within 3 map units at x, or kPlain.
int EndLiesOn(const Game& g, int j, int x) {
  // Tracks are tried from 1 upward and the first within 3 units wins, so where two are near, the
  // lower number is reported. An entry with zero y is never matched.
  for (int k = 1; k < kTracks; ++k)
    if (k != j && g.gRail[x][k] != 0 && std::abs(g.gRail[x][k] - g.gRail[x][j]) <= 3) return k;
  return kPlain;
}

TEST(TrackRuns, EveryTrackHasExactlyTheListedRuns) {
  const Game& g = BuiltTrack();
  for (int j = 1; j < kTracks; ++j) {
    std::vector<Span> want;
    for (const RailRun& r : kRuns)
      if (r.track == j) want.push_back({r.from, r.to});
    const std::vector<Span> got = RunsOf(g, j);
    // ASSERT on the count, so the loop below only indexes runs that both vectors have.
    ASSERT_EQ(got.size(), want.size()) << "track " << j;
    for (std::size_t i = 0; i < want.size(); ++i)
      EXPECT_TRUE(got[i] == want[i])
          << "track " << j << " run " << i << ": got " << got[i].from << ".." << got[i].to
          << ", want " << want[i].from << ".." << want[i].to;
  }
}

TEST(TrackRuns, EndsLieAtTheListedYAndJunctions) {
  const Game& g = BuiltTrack();
  for (const RailRun& r : kRuns) {
    SCOPED_TRACE(testing::Message() << "track " << r.track << " run " << r.from << ".." << r.to);
    EXPECT_NEAR(g.gRail[r.from][r.track], r.yFrom, kYTol);
    EXPECT_NEAR(g.gRail[r.to][r.track], r.yTo, kYTol);
    // West is the from end and east the to end, since runs grow in increasing x.
    EXPECT_EQ(EndLiesOn(g, r.track, r.from), r.startOn) << "west end";
    EXPECT_EQ(EndLiesOn(g, r.track, r.to), r.endOn) << "east end";
  }
}

TEST(TrackRuns, BranchesStartOnTheOtherRail) {
  // A switch's first y is the other track's y, which is how switches find junctions.
  struct Case {
    // on is the track whose y the branch's first x must match.
    int track, x, on;
  } cases[] = {{2, 3563, 1}, {2, 18792, 1}, {2, 23739, 1}, {2, 25213, 1}, {3, 25640, 2}};
  const Game& g = BuiltTrack();
  for (const Case& c : cases)
    EXPECT_NEAR(g.gRail[c.x][c.track], g.gRail[c.x][c.on], kYTol) << c.track << " at " << c.x;
}

TEST(TrackRuns, PassingLoopsRejoinTheMainLine) {
  struct Loop {
    int from, to;
  } loops[] = {{3563, 4586}, {18792, 19657}, {23739, 24459}, {25213, 25821}};
  const Game& g = BuiltTrack();
  for (const Loop& l : loops) {
    EXPECT_NEAR(g.gRail[l.from][2], g.gRail[l.from][1], kYTol) << l.from;
    EXPECT_NEAR(g.gRail[l.to][2], g.gRail[l.to][1], kYTol) << l.to;
    // In between the loop keeps to the side of smaller y.
    for (int x = l.from + 1; x < l.to; ++x) ASSERT_LE(g.gRail[x][2], g.gRail[x][1]) << x;
  }
}

}  // namespace
