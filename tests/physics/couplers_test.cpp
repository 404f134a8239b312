#include <gtest/gtest.h>

#include "tests/physics/line_fixture.h"

using phys::Link;
using phys::PutCar;

namespace {

struct CouplerTest : phys::LineTest {
  void SetUp() override {
    LineTest::SetUp();
    g.EVEN = 0;
  }
  // Cars 10 (west) and 11 (east) with their facing end points `ends` apart.
  void Pair(float ends, float v10 = 0, float v11 = 0) {
    PutCar(g, 10, 5000, 1, v10);
    PutCar(g, 11, 5000 + 16 + 16 + ends, 1, v11);
  }
};

TEST_F(CouplerTest, SpringDamperForceOfACoupledPair) {
  struct Case {
    float ends, v10, v11, want;
  } cases[] = {
      {12, 0, 0, 0},       // at rest length
      {13, 0, 0, 31250},   // stretched one unit pulls them together
      {13, 5, 5, 31250},   // equal speeds add no damping
      {11, 0, 0, -31250},  // compressed pushes apart
      {12, 2, 0, -10000},  // closing at 2 ft/s
      {14.5f, 0, 1, 78125 + 5000},
  };
  for (const Case& c : cases) {
    Pair(c.ends, c.v10, c.v11);
    Link(g, 10, 11);
    g.FR.fill(0);
    g.FL.fill(0);
    Couplers(g);
    EXPECT_NEAR(g.FR[10], c.want, 0.5) << c.ends << " " << c.v10 << " " << c.v11;
    EXPECT_EQ(g.FL[11], g.FR[10]);
    EXPECT_EQ(g.FR[11], 0);  // nothing east of car 11
  }
}

TEST_F(CouplerTest, UncoupledCarsPushOnlyWhileBuffersTouch) {
  Pair(12.5f, 1, 0);
  Couplers(g);
  EXPECT_EQ(g.FR[10], 0);
  EXPECT_EQ(g.BUR[10], 0);
  EXPECT_EQ(g.BUL[11], 0);

  Pair(11.5f, 1, 0);
  Couplers(g);
  EXPECT_EQ(g.BUR[10], 11);
  EXPECT_EQ(g.BUL[11], 10);
  EXPECT_NEAR(g.FR[10], 31250 * -0.5 + 5000 * -1, 0.5);
  EXPECT_EQ(g.COR[10], 0);  // buffering does not couple

  // Apart again within reach: the marks clear and the force stops.
  g.FR.fill(0);
  Pair(12.2f, 0, 1);
  Couplers(g);
  EXPECT_EQ(g.BUR[10], 0);
  EXPECT_EQ(g.BUL[11], 0);
  EXPECT_EQ(g.FR[10], 0);
}

TEST_F(CouplerTest, ReachIs36InTheFirstSecondAnd12After) {
  struct Case {
    float T, ends;
    bool holds;
  } cases[] = {
      {0.5f, 47.5f, true},  // gap 35.5 < 36
      {0.5f, 48.5f, false},
      {2, 23.5f, true},  // gap 11.5 < 12
      {2, 24.5f, false},
  };
  for (const Case& c : cases) {
    g.T = c.T;
    Pair(c.ends);
    Link(g, 10, 11);
    g.FR.fill(0);
    Couplers(g);
    EXPECT_EQ(g.COR[10] == 11 && g.COL[11] == 10, c.holds) << c.T << " " << c.ends;
    if (c.holds) {
      EXPECT_NEAR(g.FR[10], 31250 * (c.ends - 12), 1);
    } else {
      EXPECT_EQ(g.COR[10], 0);
      EXPECT_EQ(g.COL[11], 0);
      EXPECT_EQ(g.FR[10], 0);
    }
  }
}

TEST_F(CouplerTest, BrokenCouplingLeavesTrainNumbersUntilTheNextRebuild) {
  PutCar(g, 1, 5000, 1);
  PutCar(g, 5, 5000 - 14 - 10 - 12, 1);
  PutCar(g, 10, 5000 + 14 + 16 + 30, 1);  // ends 30 apart: beyond reach
  Link(g, 5, 1);
  Link(g, 1, 10);
  Trains(g);
  ASSERT_EQ(g.TRAIN[10], 1);
  Couplers(g);
  EXPECT_EQ(g.COR[1], 0);
  EXPECT_EQ(g.COL[10], 0);
  EXPECT_EQ(g.TRAIN[10], 1);
  Trains(g);
  EXPECT_EQ(g.TRAIN[10], 0);
  EXPECT_EQ(g.TRAIN[5], 1);
}

TEST_F(CouplerTest, TransverseForceAcrossTheEastCar) {
  // The east car is turned 10 degrees against the line between the two ends.
  Pair(13);
  Link(g, 10, 11);
  g.RR[11] = -10;
  Couplers(g);
  EXPECT_NEAR(g.FTL[11], g.FL[11] * SinD(10), 0.5);
  EXPECT_NEAR(g.FTL[11], 31250 * SinD(10), 1);
  EXPECT_EQ(g.FTL[10], 0);
}

TEST_F(CouplerTest, CentresCloserThan14CollideOnEvenFrames) {
  PutCar(g, 10, 5000, 1);
  PutCar(g, 11, 5013, 1);
  g.EVEN = 0;
  Couplers(g);
  EXPECT_EQ(g.ONTR[10], 1);
  EXPECT_EQ(g.CRASH, 0);

  g.EVEN = 1;
  Couplers(g);
  EXPECT_EQ(g.ONTR[10], 0);
  EXPECT_EQ(g.ONTR[11], 0);
  EXPECT_EQ(g.CRASH, 11);  // pair (10, 11) is met first
  EXPECT_NE(g.TK[10], 0);  // tracks and trains are left alone here

  // A crash car already set stays.
  PutCar(g, 20, 7000, 1);
  PutCar(g, 21, 7010, 1);
  Couplers(g);
  EXPECT_EQ(g.ONTR[20], 0);
  EXPECT_EQ(g.CRASH, 11);

  // 14 apart is no collision; cars off the layout never collide.
  PutCar(g, 30, 9000, 1);
  PutCar(g, 31, 9014, 1);
  PutCar(g, 40, 3, 1);
  PutCar(g, 41, 3, 1);
  Couplers(g);
  EXPECT_EQ(g.ONTR[30], 1);
  EXPECT_EQ(g.ONTR[40], 1);
}

struct ImpactSoundTest : CouplerTest {
  plat::Sound bang;
  void SetUp() override {
    CouplerTest::SetUp();
    bang.samples.assign(44100, 1000);
    h.assets.CarBang = &bang;
    h.assets.Chan[12] = h.mixer.allocChannel();
  }
  bool Playing() { return h.mixer.channelPlaying(h.assets.Chan[12]); }
};

TEST_F(ImpactSoundTest, PlaysOnHardContactOnlyInSettledPlay) {
  struct Case {
    float T;
    int swtrn;
    float ends;
    bool plays;
  } cases[] = {
      {10, 0, 10, true},      // -62500 lbf
      {10, 0, 10.5f, false},  // -46875 lbf
      {0.9f, 0, 10, false},   // first second
      {10, 3, 10, false},     // countdown running
  };
  for (const Case& c : cases) {
    h.mixer.stopChannel(h.assets.Chan[12]);
    g.T = c.T;
    g.SWTRN = static_cast<byte>(c.swtrn);
    Pair(c.ends);
    Link(g, 10, 11);
    Couplers(g);
    EXPECT_EQ(Playing(), c.plays) << c.T << " " << c.swtrn << " " << c.ends;
  }
}

TEST_F(ImpactSoundTest, APlayingSoundIsNotRestarted) {
  Pair(10);
  Link(g, 10, 11);
  Couplers(g);
  ASSERT_TRUE(Playing());
  std::int16_t out[2 * 512];
  h.mixer.mix(out, 512);
  const double pos = h.mixer.info(h.assets.Chan[12]).position;
  ASSERT_GT(pos, 0);
  Couplers(g);
  EXPECT_EQ(h.mixer.info(h.assets.Chan[12]).position, pos);
}

struct TrainsTest : CouplerTest {};

TEST_F(TrainsTest, MembershipEndsAndSideViewExtents) {
  // 10 - 5 - 1 - 11 - 12, and 3 alone, 20 loose.
  for (int c : {10, 5, 1, 11, 12, 3, 20}) PutCar(g, c, 4000 + 40 * c, 1);
  Link(g, 10, 5);
  Link(g, 5, 1);
  Link(g, 1, 11);
  Link(g, 11, 12);
  Trains(g);
  for (int c : {10, 5, 1, 11, 12}) EXPECT_EQ(g.TRAIN[c], 1) << c;
  EXPECT_EQ(g.TRAIN[3], 3);
  EXPECT_EQ(g.TRAIN[20], 0);
  EXPECT_EQ(g.NOSL[1], 10);
  EXPECT_EQ(g.NOSR[1], 12);
  EXPECT_FLOAT_EQ(g.XOSL[1], -(200 + 171) - (171 + 247));
  EXPECT_FLOAT_EQ(g.XOSR[1], (200 + 247) + (247 + 247));
  // A locomotive with no neighbour ends its train on both sides.
  EXPECT_EQ(g.NOSL[3], 3);
  EXPECT_EQ(g.NOSR[3], 3);
  EXPECT_EQ(g.XOSL[3], 0);
  // A link that only one side holds joins nothing.
  g.COL[20] = 12;
  Trains(g);
  EXPECT_EQ(g.TRAIN[20], 0);
  EXPECT_EQ(g.NOSR[1], 12);
}

TEST_F(TrainsTest, TheLowestLocomotiveNamesAChainAndTheExpressNeedsTheLayout) {
  PutCar(g, 2, 5000, 1);
  PutCar(g, 10, 5040, 1);
  PutCar(g, 3, 5080, 1);
  Link(g, 2, 10);
  Link(g, 10, 3);
  PutCar(g, 4, 3, 1);  // express off the layout
  PutCar(g, 71, 8000, 1);
  Link(g, 4, 71);
  Trains(g);
  EXPECT_EQ(g.TRAIN[2], 2);
  EXPECT_EQ(g.TRAIN[10], 2);
  EXPECT_EQ(g.TRAIN[3], 2);
  EXPECT_EQ(g.NOSR[2], 3);
  EXPECT_EQ(g.TRAIN[4], 0);
  EXPECT_EQ(g.TRAIN[71], 0);
  g.XX[4] = 7960;
  Trains(g);
  EXPECT_EQ(g.TRAIN[4], 4);
  EXPECT_EQ(g.TRAIN[71], 4);
}

TEST_F(TrainsTest, DispatcherScoresLetteredCarsOfTheDrivenTrain) {
  g.MODE = 2;
  g.LL = 1;
  for (int c : {1, 10, 11, 12, 2, 20}) PutCar(g, c, 3000 + 40 * c, 1);
  Link(g, 1, 10);
  Link(g, 10, 11);
  Link(g, 2, 20);
  g.DSP[10] = 1;
  g.DSP[11] = 2;
  g.DSP[12] = 3;  // loose
  g.DSP[20] = 4;
  g.T = 3;  // early calls take the count without scoring
  Trains(g);
  EXPECT_EQ(g.SCORE, 0);
  EXPECT_EQ(g.NDSPOLD, 2);
  g.T = 10;
  Link(g, 11, 12);
  Trains(g);
  EXPECT_EQ(g.SCORE, 10);
  g.LL = 2;  // switching to a train with fewer lettered cars
  Trains(g);
  EXPECT_EQ(g.SCORE, -10);
  g.LL = 1;
  Trains(g);
  EXPECT_EQ(g.SCORE, 10);

  g.MODE = 1;
  g.LL = 2;
  Trains(g);
  EXPECT_EQ(g.SCORE, 10);
  EXPECT_EQ(g.NDSPOLD, 3);
}

}  // namespace
