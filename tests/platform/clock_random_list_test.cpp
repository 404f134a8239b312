/*
 * Tests three platform pieces: plat::Random draws integers between two bounds from a seed,
 * plat::ElapsedMs and the clocks measure signed 32-bit millisecond differences, and plat::TList
 * holds records and sorts them with a comparison function. The StepClock cases rely on each read
 * moving the clock on by its step, so a busy wait ends after a known number of reads. The TList
 * case checks how ties are ordered after ascending and descending sorts and after front insertion.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/list.h"
#include "platform/random.h"

namespace {

TEST(Random, DrawsStayInsideInclusiveBoundsGivenInEitherOrder) {
  plat::Random r(99);
  struct Case {
    int a, b;
  } cases[] = {{-1, 1}, {-48, 48}, {-32, -16}, {1, 8}, {1, 359}, {3, 1}, {5, 5}, {-3, -7}};
  for (const Case& c : cases) {
    const int lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
    std::set<int> seen;
    // 20000 draws is many times the widest range here (359 values), so every value is expected to
    // appear.
    for (int k = 0; k < 20000; ++k) {
      const int v = r.rand(c.a, c.b);
      ASSERT_GE(v, lo) << c.a << ".." << c.b;
      ASSERT_LE(v, hi) << c.a << ".." << c.b;
      seen.insert(v);
    }
    // Every value of the range turns up, the bounds included.
    EXPECT_EQ(static_cast<int>(seen.size()), hi - lo + 1) << c.a << ".." << c.b;
  }
  // The widest range does not overflow and covers both signs.
  bool neg = false, pos = false;
  // The conditional picks which flag the draw sets; 100 draws across the full int range must land
  // on both sides of zero.
  for (int k = 0; k < 100; ++k) (r.rand(INT_MIN, INT_MAX) < 0 ? neg : pos) = true;
  EXPECT_TRUE(neg && pos);
}

TEST(Random, SameSeedSameSequenceAndReversedBoundsDrawTheSame) {
  plat::Random a(1234), b(0), c(1234);
  b.seedRnd(1234);
  std::vector<int> va, vb, vc;
  for (int k = 0; k < 100; ++k) {
    va.push_back(a.rand(-60, 60));
    vb.push_back(b.rand(-60, 60));
    // Reversed bounds with the same seed must give exactly the draws of the forward bounds.
    vc.push_back(c.rand(60, -60));
  }
  EXPECT_EQ(va, vb);
  EXPECT_EQ(va, vc);
  plat::Random d(1235);
  std::vector<int> vd;
  for (int k = 0; k < 100; ++k) vd.push_back(d.rand(-60, 60));
  EXPECT_NE(va, vd);
}

TEST(Clock, ElapsedMsIsRightAcrossTheThirtyTwoBitWrap) {
  struct Case {
    std::int32_t now, before, want;
  } cases[] = {
      {1500, 1000, 500},
      {INT32_MIN + 10, INT32_MAX - 5, 16},  // signed wrap
      {5, -11, 16},                         // through zero
      {1000, 1500, -500},
  };
  // The difference wraps modulo 2^32: (INT32_MIN + 10) - (INT32_MAX - 5) gives 1 + 10 + 5 = 16,
  // and a later "before" gives a negative result.
  for (const Case& c : cases) EXPECT_EQ(plat::ElapsedMs(c.now, c.before), c.want) << c.now;

  // A step of 0 keeps reads from moving the clock, so only advance(54) counts, and it carries
  // now() past INT32_MAX into negative values.
  plat::StepClock clock(INT32_MAX - 2, 0);
  const std::int32_t start = clock.milliSecs();
  clock.advance(54);
  EXPECT_EQ(plat::ElapsedMs(clock.milliSecs(), start), 54);
  EXPECT_LT(clock.now(), 0);  // it did wrap
}

TEST(Clock, StepClockAdvancesOnEveryReadSoBusyWaitsEnd) {
  plat::StepClock clock(0, 3);
  const std::int32_t start = clock.milliSecs();
  int reads = 0;
  while (plat::ElapsedMs(clock.milliSecs(), start) < 100) ++reads;
  // With a step of 3, the k-th loop read is 3k past start; k = 1..33 stay under 100 and k = 34
  // gives 102. That makes 35 reads in all, or 105 ms, and delay adds 12.
  EXPECT_EQ(reads, 33);
  clock.delay(12);
  EXPECT_EQ(clock.now(), 3 * 35 + 12);
}

TEST(Clock, SystemClockIsLiveAndDelaySleeps) {
  plat::SystemClock clock;
  const std::int32_t a = clock.milliSecs();
  clock.delay(5);
  EXPECT_GE(plat::ElapsedMs(clock.milliSecs(), a), 5);
}

struct SVW {
  std::uint8_t ORD;
  int Mag;
};
// A negative, zero or positive result orders by Mag alone; equal Mags return 0, so ties are left
// to the sort's stability.
int CompareSVW(const SVW& a, const SVW& b) {
  return a.Mag - b.Mag;
}

std::vector<int> order(const plat::TList<SVW>& l) {
  std::vector<int> v;
  for (const SVW& s : l) v.push_back(s.ORD);
  return v;
}

TEST(TList, SortIsStableWithFrontAndBackInsertion) {
  plat::TList<SVW> l;
  l.addLast({1, 30});
  l.addLast({2, 10});
  l.addLast({3, 30});
  l.addLast({4, 10});
  l.sort(true, CompareSVW);
  EXPECT_EQ(order(l), (std::vector<int>{2, 4, 1, 3}));
  l.sort(false, CompareSVW);
  EXPECT_EQ(order(l), (std::vector<int>{1, 3, 2, 4}));

  // Built with addFirst, the record met last wins ties.
  l.clear();
  EXPECT_EQ(l.size(), 0u);
  for (std::uint8_t k = 1; k <= 4; ++k) l.addFirst({k, k % 2 ? 5 : -5});
  l.addLast({9, -5});
  // addFirst builds 4, 3, 2, 1 with Mags -5, 5, -5, 5, then 9 (-5) goes last. A stable ascending
  // sort keeps 4, 2, 9 for -5, then 3, 1 for 5.
  l.sort(true, CompareSVW);
  EXPECT_EQ(order(l), (std::vector<int>{4, 2, 9, 3, 1}));
}

}  // namespace
