#include <gtest/gtest.h>

#include "tests/physics/line_fixture.h"

using phys::Link;
using phys::PutCar;

namespace {

// Track 1 runs straight at y 200. Facing switches east-bound: at 3000 track 2 branches off
// upward (smaller y), at 5000 track 3 downward. West-bound: track 4 leaves track 1 at 7000 and
// runs west, upward. At 10000 track 5 branches upward and at 10004 track 6 downward.
struct SwitchTest : phys::LineTest {
  void SetUp() override {
    LineTest::SetUp();
    phys::LayTrack(g, 2, 3000, 3080, 200, -0.25f);
    phys::LayTrack(g, 2, 3081, 4000, 180);
    phys::LayTrack(g, 3, 5000, 5080, 200, 0.25f);
    phys::LayTrack(g, 3, 5081, 6000, 220);
    phys::LayTrack(g, 4, 6000, 6919, 180);
    phys::LayTrack(g, 4, 6920, 7000, 180, 0.25f);
    phys::LayTrack(g, 5, 10000, 10200, 200, -0.25f);
    phys::LayTrack(g, 6, 10004, 10200, 201, 0.25f);
  }
  // Runs car c from x0 to x1 one unit per call at the given speed, calling Switches as
  // Dynamics does after each move.
  void Run(int c, float x0, float x1, float speed) {
    g.XTd[c] = speed;
    const float step = x1 > x0 ? 1.0f : -1.0f;
    for (float x = x0; step > 0 ? x <= x1 : x >= x1; x += step) {
      g.XX[c] = x;
      Switches(g, c);
    }
  }
};

TEST_F(SwitchTest, UpTakesTheHigherTrackDownTheLowerRobotsTheLower) {
  struct Case {
    bool up, robot;
    float x0, x1, speed;
    int want;
  } cases[] = {
      {true, false, 2980.5f, 3060.5f, 10, 2},   // up branch, set up
      {false, false, 2980.5f, 3060.5f, 10, 1},  // up branch, set down
      {true, true, 2980.5f, 3060.5f, 10, 1},    // robot train
      {true, false, 4980.5f, 5060.5f, 10, 1},   // down branch, set up
      {false, false, 4980.5f, 5060.5f, 10, 3},  // down branch, set down
      {true, true, 4980.5f, 5060.5f, 10, 3},    // robot train
      {true, false, 7020.5f, 6940.5f, -10, 4},  // west-bound, upper branch
      {false, false, 7020.5f, 6940.5f, -10, 1},
  };
  for (const Case& c : cases) {
    PutCar(g, 10, c.x0, 1);
    g.TRAIN[10] = 2;
    g.ROBO[2] = c.robot;
    g.SWUP = c.up;
    g.SWDN = !c.up;
    Run(10, c.x0, c.x1, c.speed);
    EXPECT_EQ(g.TK[10], c.want) << c.x0 << " up " << c.up << " robot " << c.robot;
  }
}

TEST_F(SwitchTest, ATrainFollowsItsLeaderThroughAFacingSwitch) {
  // 12 - 11 - 10 east-bound, 44 apart; the setting changes once the leader is through.
  PutCar(g, 10, 2980.5f, 1);
  PutCar(g, 11, 2936.5f, 1);
  PutCar(g, 12, 2892.5f, 1);
  Link(g, 12, 11);
  Link(g, 11, 10);
  g.SWUP = 1;
  g.SWDN = 0;
  for (int s = 0; s < 200; ++s) {
    if (s == 40) {
      ASSERT_EQ(g.TK[10], 2);
      ASSERT_EQ(g.TK[11], 1);
      g.SWUP = 0;
      g.SWDN = 1;
    }
    for (int c : {10, 11, 12}) {
      g.XTd[c] = 10;
      g.XX[c] += 1;
      Switches(g, c);
    }
  }
  for (int c : {10, 11, 12}) EXPECT_EQ(g.TK[c], 2) << c;

  // Uncoupled, the second car goes by the setting.
  PutCar(g, 20, 2980.5f, 1);
  PutCar(g, 21, 2936.5f, 1);
  g.SWUP = 1;
  g.SWDN = 0;
  Run(20, 2980.5f, 3060.5f, 10);
  g.SWUP = 0;
  g.SWDN = 1;
  Run(21, 2936.5f, 3060.5f, 10);
  EXPECT_EQ(g.TK[20], 2);
  EXPECT_EQ(g.TK[21], 1);
}

TEST_F(SwitchTest, AtATrailingJunctionTheCarRunsOntoTheTrackItMeets) {
  PutCar(g, 10, 6950.5f, 4);
  Run(10, 6950.5f, 7030.5f, 10);
  EXPECT_EQ(g.TK[10], 1);
  // The merging branch coming back from the east onto track 1 at 3000 going west.
  PutCar(g, 11, 3050.5f, 2);
  Run(11, 3050.5f, 2970.5f, -10);
  EXPECT_EQ(g.TK[11], 1);
}

TEST_F(SwitchTest, ACreepingCarNeverChangesTrack) {
  g.SWUP = 1;
  g.SWDN = 0;
  PutCar(g, 10, 2980.5f, 1);
  Run(10, 2980.5f, 3060.5f, 0.049f);
  EXPECT_EQ(g.TK[10], 1);
  // A derailed car has no track to change.
  PutCar(g, 11, 2980.5f, 0);
  Run(11, 2980.5f, 3060.5f, 10);
  EXPECT_EQ(g.TK[11], 0);
}

TEST_F(SwitchTest, ATrackJustTakenIsKeptForItsFirstEightUnits) {
  // Track 6 branches off beside track 5 only 4 units after track 5 begins.
  g.SWUP = 0;
  g.SWDN = 1;
  PutCar(g, 10, 10005.5f, 5);
  g.XTd[10] = 10;
  Switches(g, 10);
  EXPECT_EQ(g.TK[10], 5);
  // Eight units on, the lower track is more than 3 away and the car stays as well.
  Run(10, 10006.5f, 10040.5f, 10);
  EXPECT_EQ(g.TK[10], 5);
}

// Turntables: bridge 1 at (2345, 120), bridge 2 at (28392, 104).
struct TurnTableTest : ::testing::Test {
  Harness h;
  Game& g = h.g;
  void SetUp() override {
    phys::InPlay(g);
    g.TT = 1;
  }
  void Stand(int c, float x, int tk, float speed = 0) {
    g.XX[c] = x;
    g.YY[c] = 120;
    g.TK[c] = static_cast<byte>(tk);
    g.ONTR[c] = 1;
    g.XTd[c] = speed;
  }
};

TEST_F(TurnTableTest, AnEngineStoppedOnTheBridgeRidesIt) {
  Stand(1, 2360, 5);
  TurnTable(g, 1);
  EXPECT_EQ(g.ONTT[1], 1);
  EXPECT_FLOAT_EQ(g.TTDIST[1], 15);
  EXPECT_EQ(g.TK[1], 5);
  EXPECT_EQ(g.NOTT[1], 0);

  struct Case {
    int angle, track;
    bool held;
  } cases[] = {{18, 7, false}, {-18, 6, false}, {0, 5, false}, {40, 5, true}, {-89, 5, true}};
  for (const Case& c : cases) {
    g.RTT[1] = c.angle;
    g.THROT[1] = 4;
    g.BRAKE[1] = 0;
    TurnTable(g, 1);
    EXPECT_EQ(g.TK[1], c.track) << c.angle;
    EXPECT_FLOAT_EQ(g.RR[1], c.angle);
    EXPECT_FLOAT_EQ(g.RT[1], c.angle);
    EXPECT_NEAR(g.XX[1], 2345 + 15 * CosD(c.angle), 1e-3) << c.angle;
    EXPECT_NEAR(g.YY[1], 120 + 15 * SinD(c.angle), 1e-3) << c.angle;
    EXPECT_EQ(g.THROT[1], c.held ? 0 : 4) << c.angle;
    EXPECT_EQ(g.BRAKE[1], c.held ? 1 : 0) << c.angle;
  }
}

TEST_F(TurnTableTest, WhoGetsOnTheBridge) {
  struct Case {
    int car;
    float x, speed;
    int ontt;  // ONTT before the call
    bool on;
  } cases[] = {
      {1, 2371.5f, 0, 0, true},                             // within 27
      {1, 2372.5f, 0, 0, false},                            // 27.5 out: not getting on
      {1, 2372.5f, 0, 1, true},                             // but staying on within 29
      {1, 2374.5f, 0, 1, false}, {5, 2340, 0.9f, 0, true},  // a tender, under 1 ft/s
      {1, 2340, 1.0f, 0, false},                            // moving at 1 ft/s
      {10, 2345, 0, 0, false},                              // other cars are never carried
  };
  for (const Case& c : cases) {
    g.NOTT[1] = 0;
    g.TTDIST.fill(0);
    Stand(c.car, c.x, 5, c.speed);
    g.ONTT[c.car] = static_cast<byte>(c.ontt);
    TurnTable(g, c.car);
    EXPECT_EQ(g.ONTT[c.car], c.on) << c.car << " " << c.x;
    EXPECT_EQ(g.NOTT[1], !c.on) << c.car << " " << c.x;
    g.XX[c.car] = 0;
  }
}

TEST_F(TurnTableTest, HalfTurnReversesEngineAndTenderAndDropsOtherCars) {
  // East-facing 4-4-0 on the bridge at +18 with its tender behind and a coach in front.
  Stand(5, 2326, 7);
  Stand(1, 2358, 7);
  Stand(10, 2400, 1);
  g.XX[10] = 2402;
  Link(g, 5, 1);
  Link(g, 1, 10);
  g.EW[1] = g.EW[5] = 1;
  g.RTT[1] = 18;
  TurnTable(g, 1);
  TurnTable(g, 5);
  ASSERT_EQ(g.ONTT[1], 1);
  ASSERT_EQ(g.ONTT[5], 1);
  const float d1 = g.TTDIST[1], d5 = g.TTDIST[5];
  Trains(g);
  ASSERT_EQ(g.TRAIN[10], 1);

  // The bridge passes +90: the controls set -90 and the half-turn flag.
  g.RTT[1] = -90;
  g.CHDR[1] = 1;
  TurnTable(g, 1);
  TurnTable(g, 5);
  EXPECT_EQ(g.CHDR[1], 0);
  EXPECT_EQ(g.EW[1], -1);
  EXPECT_EQ(g.EW[5], -1);
  EXPECT_FLOAT_EQ(g.TTDIST[1], -d1);
  EXPECT_FLOAT_EQ(g.TTDIST[5], -d5);
  // The tender is behind the west-facing engine: on its east side.
  EXPECT_EQ(g.COR[1], 5);
  EXPECT_EQ(g.COL[5], 1);
  EXPECT_EQ(g.COL[1], 0);
  EXPECT_EQ(g.COR[5], 0);
  EXPECT_EQ(g.TRAIN[10], 0);
  EXPECT_EQ(g.TRAIN[5], 1);

  // On to -18: the engine has changed ends on the map, and stands on track 6.
  g.RTT[1] = -18;
  TurnTable(g, 1);
  TurnTable(g, 5);
  EXPECT_EQ(g.TK[1], 6);
  EXPECT_EQ(g.TK[5], 6);
  EXPECT_LT(g.XX[1], 2345);
  EXPECT_GT(g.XX[5], 2345);
  EXPECT_NEAR(g.XX[1], 2345 - d1 * CosD(18), 1e-3);
}

TEST_F(TurnTableTest, AHalfTurnReversesOnlyWhatTheBridgeCarries) {
  // Whichever of an engine and its tender stands on the bridge alone is turned alone; its
  // partner far away keeps its facing and its own train. A tender never reaches past slot 8.
  struct Case {
    int onBridge, away, awayNeighbour;
  } cases[] = {{8, 4, 71}, {5, 1, 10}, {1, 5, 10}};
  for (const Case& c : cases) {
    g.COL.fill(0);
    g.COR.fill(0);
    g.TTDIST.fill(0);
    g.ONTT.fill(0);
    g.EW.fill(1);
    for (int s = 1; s <= 73; ++s) g.XX[s] = 0;
    Stand(c.onBridge, 2350, 5);
    Stand(c.away, 20000, 1);
    Stand(c.awayNeighbour, 20040, 1);
    phys::Link(g, c.away, c.awayNeighbour);
    g.RTT[1] = 0;
    TurnTable(g, c.onBridge);
    ASSERT_FLOAT_EQ(g.TTDIST[c.onBridge], 5) << c.onBridge;
    g.RTT[1] = -90;
    g.CHDR[1] = 1;
    TurnTable(g, c.onBridge);
    EXPECT_EQ(g.CHDR[1], 0) << c.onBridge;
    EXPECT_EQ(g.EW[c.onBridge], -1) << c.onBridge;
    EXPECT_FLOAT_EQ(g.TTDIST[c.onBridge], -5) << c.onBridge;
    EXPECT_NEAR(g.YY[c.onBridge], 125, 1e-3) << c.onBridge;  // it stays where it was at +90
    EXPECT_EQ(g.COL[c.onBridge], 0) << c.onBridge;
    EXPECT_EQ(g.COR[c.onBridge], 0) << c.onBridge;
    EXPECT_EQ(g.EW[c.away], 1) << c.onBridge;
    EXPECT_EQ(g.COR[c.away], c.awayNeighbour) << c.onBridge;
    EXPECT_EQ(g.COL[c.awayNeighbour], c.away) << c.onBridge;
    EXPECT_EQ(g.COL[c.away], 0) << c.onBridge;
    for (int s = 9; s <= 12; ++s) EXPECT_EQ(g.EW[s], 1) << c.onBridge << " " << s;
  }
}

TEST_F(TurnTableTest, RunningOntoAMisalignedRoadFallsIntoThePit) {
  struct Case {
    int car, tk, angle, swtrn;
    float x, speed;
    bool falls;
  } cases[] = {
      {10, 5, 18, 0, 2380, 5, true},     {10, 6, -18, 0, 2380, 5, false},
      {10, 7, 0, 0, 2380, 5, true},      {1, 5, 0, 0, 2380, 5, false},
      {1, 6, 0, 0, 2380, 5, true},       {10, 5, 18, 3, 2380, 5, false},
      {1, 7, -18, 0, 2360, 0.5f, false},  // stopped on the bridge: it turns with it
  };
  for (const Case& c : cases) {
    g.CRASH = 3;
    g.ONTT.fill(0);
    Stand(c.car, c.x, c.tk, c.speed);
    g.RTT[1] = c.angle;
    g.SWTRN = static_cast<byte>(c.swtrn);
    TurnTable(g, c.car);
    EXPECT_EQ(g.ONTR[c.car], c.falls ? 0 : 1) << c.car << " " << c.tk << " " << c.angle;
    EXPECT_EQ(g.CRASH, c.falls ? c.car : 3) << c.car << " " << c.tk << " " << c.angle;
    g.XX[c.car] = 0;
  }
}

TEST_F(TurnTableTest, WhileACrashLastsTheBridgeFlagsStay) {
  Stand(1, 2350, 5);
  TurnTable(g, 1);
  ASSERT_EQ(g.ONTT[1], 1);
  g.CRASH = 20;
  g.XTd[1] = 3;  // driven off
  TurnTable(g, 1);
  EXPECT_EQ(g.ONTT[1], 1);
  EXPECT_FLOAT_EQ(g.TTDIST[1], 5);
  EXPECT_EQ(g.NOTT[1], 1);
  g.CRASH = 0;
  TurnTable(g, 1);
  EXPECT_EQ(g.ONTT[1], 0);
  EXPECT_FLOAT_EQ(g.TTDIST[1], 0);
}

TEST_F(TurnTableTest, TheEastTable) {
  g.TT = 2;
  Stand(2, 28380, 5);
  g.RTT[2] = 18;
  TurnTable(g, 2);
  EXPECT_EQ(g.ONTT[2], 1);
  EXPECT_EQ(g.TK[2], 7);
  EXPECT_NEAR(g.XX[2], 28380, 1e-3);
  EXPECT_NEAR(g.YY[2], 104 - 12 * TanD(18), 1e-3);
}

}  // namespace
